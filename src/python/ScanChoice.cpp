#include "ScanChoice.h"

#include "model/ScanFiles.h"
#include "platform/Exceptions.h"

// A file of one table is read once: only a file that turns out to hold scans is listed.
TScan ReadChosenScan(const std::string &fileName, const std::optional<std::string> &scan)
{
    if (scan && !scan->empty())
        return ScanFiles::ReadScan(fileName, *scan);
    TScan read = ScanFiles::ReadScan(fileName, {});
    if (read.Key.empty())
        return read;
    const std::size_t scans = ScanFiles::KeyedScans(fileName).size();
    if (scans > 1)
        throw EOndulisError(fileName + " enthält " + std::to_string(scans) +
                            " Scans: einen mit scan=SCHLÜSSEL wählen (ondulis.scans(\"" + fileName +
                            "\") listet die Schlüssel)");
    return read;
}
