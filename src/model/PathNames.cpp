/*
 * Cuts a path after its last separator; a trailing separator leaves nothing.
 */
#include "PathNames.h"

std::string PathNames::NameOfPath(const std::string &path)
{
    const auto cut = path.find_last_of("/\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}
