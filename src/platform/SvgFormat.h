#pragma once

#include <string>

struct TVectorPicture;

// SVG text of a vector picture: width, height and viewBox in pixels of the picture's size, lines
// as polylines, boxes as rects, text as <text> in "DejaVu Sans" with a sans-serif fallback.
namespace SvgFormat {

std::string Encode(const TVectorPicture &picture);

} // namespace SvgFormat
