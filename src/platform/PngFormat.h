#pragma once

#include <optional>
#include <string>

class TPixelBuffer;

// PNG files of a bitmap. A plot has a few dozen colours at most, so a palette of 1, 2, 4 or 8
// bits a pixel holds it; a picture of more than 256 colours is written as 8-bit RGB.
namespace PngFormat {

// The PNG bytes of the picture; none when the encoder runs out of memory.
std::optional<std::string> Encode(const TPixelBuffer &bitmap);

} // namespace PngFormat
