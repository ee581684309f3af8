#pragma once

#include <string>

// The folder of a path on this system.
namespace FolderPath {

// Everything before the path's last "/": "/" for a name in the root, empty for a bare name. Only
// "/" separates folders here; the names shown of paths written on other systems also cut at "\"
// and ":" (PathNames::NameOfPath), which would cut real folder names such as "06:00".
std::string Of(const std::string &path);

} // namespace FolderPath
