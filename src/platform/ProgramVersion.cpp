/*
 * Puts the version texts together from the ONDULIS_VERSION numbers fixed at compile time. The full
 * line passes them through VersionLine, which takes any four numbers; the short form leaves out
 * the tweak number.
 */
#include "ProgramVersion.h"

namespace ProgramVersion {

std::string VersionLine(unsigned a, unsigned b, unsigned c, unsigned d)
{
    return "Version " + std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c) +
           "    built " + std::to_string(d);
}

std::string ProgramVersionLine()
{
    return VersionLine(ONDULIS_VERSION_MAJOR, ONDULIS_VERSION_MINOR, ONDULIS_VERSION_PATCH,
                       ONDULIS_VERSION_TWEAK);
}

std::string ProgramVersionNumber()
{
    return std::to_string(ONDULIS_VERSION_MAJOR) + "." + std::to_string(ONDULIS_VERSION_MINOR) +
           "." + std::to_string(ONDULIS_VERSION_PATCH);
}

} // namespace ProgramVersion
