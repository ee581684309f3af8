#include "ScanChoice.h"

#include "model/ScanFiles.h"
#include "platform/Exceptions.h"

std::string ChosenScanKey(const std::string &fileName, const std::optional<std::string> &scan)
{
    if (scan && !scan->empty())
        return *scan;
    const std::size_t scans = ScanFiles::KeyedScans(fileName).size();
    if (scans > 1)
        throw EOndulisError(fileName + " enthält " + std::to_string(scans) +
                            " Scans: einen mit scan=SCHLÜSSEL wählen (ondulis.scans(\"" + fileName +
                            "\") listet die Schlüssel)");
    return {};
}
