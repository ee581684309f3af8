/*
 * Turns a vector picture into one SVG string. Encode writes the header and a group with the shared
 * attributes, then appends the shapes in their stored order, so later ones paint over earlier
 * ones. Each shape goes to the Element overload for its type, which formats coordinates through
 * Number and colours through Colour. Nothing is kept between calls.
 */
#include "SvgFormat.h"

#include "TVectorPicture.h"

#include <charconv>
#include <cstdio>
#include <variant>

namespace {

// Thousandths of a pixel are far below what any viewer shows; to_chars ignores the locale.
std::string Number(long double value)
{
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                   std::chars_format::fixed, 3)
                         .ptr;
    std::string number(text, end);
    // Three decimals are always written, so the loop stops at the point at the latest and zeros of
    // the whole part survive: 100.000 becomes "100." and then "100".
    while (number.back() == '0')
        number.pop_back();
    if (number.back() == '.')
        number.pop_back();
    // A small negative value rounds to minus zero: -0.0004 gives "-0.000", trimmed to "-0".
    return number == "-0" ? "0" : number;
}

std::string Colour(TColor color)
{
    // Exactly "#", six hex digits and the terminating null. Red is the lowest byte of a TColor, so
    // 0x0000FF gives "#ff0000".
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", color & 0xFF, color >> 8 & 0xFF,
                  color >> 16 & 0xFF);
    return text;
}

// Quotes may stay as they are because the result is only used between tags, not inside an
// attribute.
std::string Escaped(const std::string &text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string Element(const TVectorPicture::Path &path)
{
    std::string points;
    for (const TCanvasPoint &p : path.Points)
        points += (points.empty() ? "" : " ") + Number(p.x) + "," + Number(p.y);
    return "<polyline points=\"" + points + "\" stroke=\"" + Colour(path.Color) + "\"/>\n";
}

std::string Element(const TVectorPicture::Box &box)
{
    return "<rect x=\"" + Number(box.Left) + "\" y=\"" + Number(box.Top) + "\" width=\"" +
           Number(box.Width) + "\" height=\"" + Number(box.Height) + "\" fill=\"" +
           Colour(box.Color) + "\"/>\n";
}

std::string Element(const TVectorPicture::Text &text)
{
    return "<text x=\"" + Number(text.Left) + "\" y=\"" + Number(text.Baseline) + "\" fill=\"" +
           Colour(text.Color) + "\">" + Escaped(text.Characters) + "</text>\n";
}

} // namespace

// Lines and text take their common attributes from groups; each shape keeps only its place and
// colour.
std::string SvgFormat::Encode(const TVectorPicture &picture)
{
    const std::string width = std::to_string(picture.Width);
    const std::string height = std::to_string(picture.Height);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                      width + "px\" height=\"" + height + "px\" viewBox=\"0 0 " + width + " " +
                      height +
                      "\">\n"
                      "<g fill=\"none\" stroke-width=\"1\" font-family=\"DejaVu Sans, sans-serif\" "
                      "font-size=\"" +
                      std::to_string(picture.FontSize) + "px\">\n";
    // A new shape type in the variant needs its own Element overload. The group's fill of "none"
    // keeps polylines open; boxes and texts override it.
    for (const TVectorPicture::Shape &shape : picture.Shapes)
        svg += std::visit([](const auto &s) { return Element(s); }, shape);
    return svg + "</g>\n</svg>\n";
}
