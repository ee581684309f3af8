#pragma once

#include <cstddef>
#include <string>

// One scan of a measurement file as a list of scans shows it: its key ("3.1" in a multi-scan text
// file, the group's path in an HDF5 file, empty for a file of one table), title and size.
struct TScanInfo
{
    std::string Key;
    std::string Title;
    std::size_t Points = 0;
    std::size_t Columns = 0;
};
