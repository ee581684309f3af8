#pragma once

#include "TScan.h"
#include "TScanInfo.h"
#include "TXasData.h"

#include "platform/Exceptions.h"

#include <memory>
#include <string>

// Finding a scan by its key in a file of several scans, shared by the multi-scan text reader and
// the HDF5 reader program, so that both answer a key the same way.
namespace ScanLookup {

[[noreturn]] inline void RaiseMissingScan(const std::string &fileName, const std::string &key)
{
    throw EOndulisError("Der Scan " + key + " fehlt in der Datei " + fileName);
}

// The index of the scan with the key, or of the first scan for an empty key.
template <typename File>
size_t IndexOf(const File &file, const std::string &fileName, const std::string &key)
{
    const auto &scans = file.Scans();
    for (size_t k = 0; k < scans.size(); ++k)
        if (key.empty() || scans[k].Key == key)
            return k;
    RaiseMissingScan(fileName, key);
}

// The scan with the key (the first for an empty key); an empty table for an empty key in a file
// without scans.
template <typename File>
TScan ReadScanOf(File &file, const std::string &fileName, const std::string &key)
{
    if (key.empty() && file.Scans().empty())
        return {std::make_unique<TXasData>(), std::string()};
    const size_t index = IndexOf(file, fileName, key);
    TScan scan{std::make_unique<TXasData>(), file.Scans()[index].Key};
    file.ReadScan(index, *scan.Data);
    return scan;
}

} // namespace ScanLookup
