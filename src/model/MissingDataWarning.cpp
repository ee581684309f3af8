/*
 * Builds one German sentence from two names and two counts, and returns an empty string when both
 * counts are positive.
 */
#include "MissingDataWarning.h"

namespace MissingDataWarning {

std::string For(const std::string &fileName, const std::string &scanKey, size_t columns,
                size_t rows)
{
    if (columns > 0 && rows > 0)
        return {};
    // At least one count is zero here, so the last case means columns without rows: 3 columns and
    // 0 rows give "keine Messzeilen".
    const std::string what = columns == 0 && rows == 0 ? "keine Spalten, keine Messzeilen"
                             : columns == 0            ? "keine Spalten"
                                                       : "keine Messzeilen";
    const std::string source = scanKey.empty() ? "Die Datei " + fileName
                                               : "Der Scan " + scanKey + " der Datei " + fileName;
    return source + " enthält keine Messdaten (" + what + ").";
}

} // namespace MissingDataWarning
