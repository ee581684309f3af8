#pragma once

#include "ICanvas.h"
#include "TColor.h"

#include <string>
#include <variant>
#include <vector>

// A picture kept as lines, boxes and text in drawing order, for SVG and PDF. Units are pixels of
// the raster picture of the same size: pixel (x, y) covers x .. x + 1 and y .. y + 1, so a
// 1-pixel line through pixel centres lies on half-pixel coordinates.
struct TVectorPicture
{
    // A 1-pixel line through the points.
    struct Path
    {
        TColor Color = clBlack;
        std::vector<TCanvasPoint> Points;
    };
    // A filled box.
    struct Box
    {
        TColor Color = clWhite;
        long double Left = 0;
        long double Top = 0;
        long double Width = 0;
        long double Height = 0;
    };
    // A line of text in the label face (DejaVu Sans at FontSize pixels per em) starting at
    // (Left, Baseline).
    struct Text
    {
        TColor Color = clBlack;
        long double Left = 0;
        long double Baseline = 0;
        std::string Characters; // UTF-8
    };
    using Shape = std::variant<Path, Box, Text>;

    int Width = 0;
    int Height = 0;
    int FontSize = 0;
    std::vector<Shape> Shapes;
};
