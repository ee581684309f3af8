/*
 * Cuts at the last slash: "a/b/" gives "a/b", "/x" gives "/".
 */
#include "FolderPath.h"

std::string FolderPath::Of(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}
