#pragma once

#include <cstddef>
#include <string>

// The warning for a measurement file (or one scan of it) that yields no columns or no rows,
// such as a picture loaded by mistake. Such a file still loads, as any file does, but a user
// must learn why its spectrum stays empty.
namespace MissingDataWarning {

// "Die Datei <fileName> enthält keine Messdaten (keine Spalten)." and so on, "Der Scan <key>
// der Datei <fileName> ..." for a scan with a key; empty when there are columns and rows.
std::string For(const std::string &fileName, const std::string &scanKey, size_t columns,
                size_t rows);

} // namespace MissingDataWarning
