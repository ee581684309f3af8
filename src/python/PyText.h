#pragma once

#include <pybind11/pybind11.h>

#include <string>

// Text between Python and the core. File names go as the file system's bytes (os.fsencode), so
// str, bytes and pathlib paths all work; names and titles read from files are 8-bit text of any
// code page and come back with their undecodable bytes kept (surrogateescape), never an error.
namespace PyText {

std::string Path(const pybind11::handle &path);
pybind11::str Str(const std::string &text);

} // namespace PyText
