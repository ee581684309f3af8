#pragma once

#include <string>
#include <vector>

// What the reader program does for its arguments, writing its reply (Hdf5Stream) to output:
//   list FILE             the scans
//   read FILE KEY...      the tables of the scans with the keys (an empty key: the first scan)
//   describe FILE KEY     the scan's path, title, columns and points
// For list and read the reply names the parts of the file libhdf5 could not read. An error of the
// reading is part of the reply. Returns the exit status: 0, or 2 for arguments
// it does not know.
namespace Hdf5ReaderCommand {

int Run(const std::vector<std::string> &arguments, int output);

} // namespace Hdf5ReaderCommand
