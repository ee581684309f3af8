#pragma once

#include <string>

namespace ProgramVersion {

// "Version a.b.c    built d": four blanks before "built", one after, no leading zeros.
std::string VersionLine(unsigned a, unsigned b, unsigned c, unsigned d);

// The version line of this build (the project version set in CMake).
std::string ProgramVersionLine();
// "a.b.c" of this build.
std::string ProgramVersionNumber();

} // namespace ProgramVersion
