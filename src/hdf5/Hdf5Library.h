#pragma once

// libhdf5, linked into the reader program only (the desktop program and ondulis-cli start that
// program for each HDF5 file and never map the library themselves).
namespace Hdf5Library {

// Readies the library once: its error printing off (errors reach the user as our messages) and
// its plugin loading off, so that no filter code from outside runs on a user's file. Raises
// EInOutError when the library cannot start.
void Open();

} // namespace Hdf5Library
