#pragma once

#include "TScan.h"
#include "TScanInfo.h"
#include "TXasData.h"

#include <memory>
#include <string>
#include <vector>

// A measurement file holds one or more scans. The own format (with a "%d" line) and column text
// are one scan without a key; a multi-scan text file (a "#S " line) and an HDF5 file (its
// signature) list their scans by key.
namespace ScanFiles {

// The scans in file order; one without a key for the own format and column text. Parts of an
// HDF5 file that libhdf5 cannot read are left out; the German warning that names them goes to
// leftOut (empty when nothing was left out).
std::vector<TScanInfo> ListScans(const std::string &fileName, std::string *leftOut = nullptr);
// The scans of a multi-scan text or HDF5 file; none for the own format and column text, whose data
// this does not read. leftOut as for ListScans.
std::vector<TScanInfo> KeyedScans(const std::string &fileName, std::string *leftOut = nullptr);

// Reads the scan with the key; an empty key reads the file's only table, or the first scan of
// a multi-scan text or HDF5 file (whose key is then returned). Raises
// "Der Scan <key> fehlt in der Datei <file>" for a key the file lacks. An own-format file's table
// holds its first `columns` columns (TXasData); the other formats keep all of theirs. An HDF5
// scan's columns that libhdf5 cannot read are left out and named in the scan's Warning.
TScan ReadScan(const std::string &fileName, const std::string &key,
               size_t columns = TXasData::AllColumns);

// The scans with the keys, in the order of the keys, from one reading of the file's index.
std::vector<TScan> ReadScans(const std::string &fileName, const std::vector<std::string> &keys);

// The scan as a source viewer shows it: a multi-scan text file's text from the scan's "#S" line, an
// HDF5 scan's path, title, columns and points. Empty for a file of one table, whose text is shown
// whole.
std::string ScanSource(const std::string &fileName, const std::string &key);

} // namespace ScanFiles
