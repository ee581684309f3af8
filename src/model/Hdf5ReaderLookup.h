#pragma once

#include <string>

// Where the HDF5 reader program (ondulis-hdf5-reader) is found. In this order: the program the
// variable ONDULIS_HDF5_READER names (tests and benchmarks name the build tree's), the folders
// added here (the desktop program and ondulis-cli add their own folder, the Python module its
// own), the place it is installed in. No build-tree path is built into the programs.
namespace Hdf5ReaderLookup {

constexpr const char *ProgramName = "ondulis-hdf5-reader";
constexpr const char *PathVariable = "ONDULIS_HDF5_READER";

// Seeks the reader in folder too, after the folders added before. Safe from any thread.
void AddFolder(const std::string &folder);

// Adds the folder of the running program, for programs that stand beside the reader.
void AddRunningProgramFolder();

// The reader's path; raises as RaiseMissing when there is none.
std::string ReaderPath();

// "Das HDF5-Leseprogramm <path> kann nicht gestartet werden. <reason>": no reader where it was
// sought, or one the system would not start.
[[noreturn]] void RaiseMissing(const std::string &path, int error);

} // namespace Hdf5ReaderLookup
