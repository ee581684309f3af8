#pragma once

#include <string>

// Names within a path as the program shows them.
namespace PathNames {

// The file name without its folder: everything after the last "/", "\" or ":", so that names
// written on other systems show their file name too.
std::string NameOfPath(const std::string &path);

} // namespace PathNames
