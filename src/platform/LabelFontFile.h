#pragma once

#include <cstddef>

// The label font's file (DejaVu Sans), built into the program from the font package at build
// time, so that pictures never depend on the fonts a machine happens to have.
namespace LabelFontFile {

extern const unsigned char Bytes[];
extern const std::size_t Size;

} // namespace LabelFontFile
