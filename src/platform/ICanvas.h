#pragma once

#include "TColor.h"

#include <cstdint>
#include <string>
#include <vector>

enum TPenStyle : std::uint8_t { psSolid, psClear };

// pmNotXor: each pixel under the pen becomes ~(pen XOR pixel) on its red, green and blue bits,
// so drawing the same figure twice restores every pixel.
enum TPenMode : std::uint8_t { pmCopy, pmNotXor };

enum TBrushStyle : std::uint8_t { bsSolid, bsClear };

struct TPen
{
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
    // Also mixes the brush into the inside of a rectangle, as the Windows drawing mode does.
    TPenMode Mode = pmCopy;
};

struct TBrush
{
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

// The face is always the label typeface (DejaVu Sans, 11 pixels); only the colour is chosen.
struct TFont
{
    TColor Color = clBlack;
};

// A position in pixel units that need not be whole: column x, row y, as the int coordinates
// of the canvas count them.
struct TCanvasPoint
{
    long double x = 0;
    long double y = 0;
};

// What the plot draws on: a picture of Width() × Height() pixels with the Windows canvas
// conventions (1-pixel pen, LineTo leaves out its end point, Rectangle(x1, y1, x2, y2) covers
// columns x1 .. x2 - 1 and rows y1 .. y2 - 1, text placed by its top left corner). The raster
// canvas sets pixels; a vector canvas keeps lines, boxes and text for SVG and PDF.
class ICanvas
{
public:
    virtual ~ICanvas() = default;

    TPen Pen;
    TBrush Brush;
    TFont Font;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // True when positions finer than a pixel survive: curves are then drawn through every point
    // instead of one averaged vertex per pixel column.
    virtual bool KeepsSubpixelPositions() const = 0;

    virtual void MoveTo(int x, int y) = 0;
    // From the current position up to but not including (x, y), which becomes the current
    // position.
    virtual void LineTo(int x, int y) = 0;
    // A line in the pen colour through the points in order, clipped to the picture. Taken by
    // value: a curve of millions of points is moved in, not copied.
    virtual void Polyline(std::vector<TCanvasPoint> points) = 0;
    // Outline with the pen, inside with the brush unless it is clear.
    virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
    // Text in the font's colour with its top left corner at (x, y), on a box of TextWidth x
    // TextHeight in the brush colour while the brush is solid. The text is UTF-8.
    virtual void TextOut(int x, int y, const std::string &text) = 0;
    virtual int TextWidth(const std::string &text) const = 0;
    virtual int TextHeight(const std::string &text) const = 0;
};
