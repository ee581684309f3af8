#pragma once

#include "TColor.h"

#include <cstdint>
#include <string>

class TBitmap;
struct TGlyph;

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

// Draws into the pixels of a TBitmap with the Windows canvas conventions: 1-pixel pen, LineTo
// leaves out its end point, Rectangle(x1, y1, x2, y2) covers columns x1 .. x2 - 1 and rows
// y1 .. y2 - 1. Everything is clipped to the picture; any int coordinates are allowed.
class TCanvas
{
public:
    explicit TCanvas(TBitmap &bitmap);
    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;

    TPen Pen;
    TBrush Brush;
    TFont Font;

    void MoveTo(int x, int y);
    // Bresenham line from the current position up to but not including (x, y), which becomes
    // the current position.
    void LineTo(int x, int y);
    // Outline with the pen, inside with the brush unless it is clear. With a clear pen the brush
    // covers columns x1 .. x2 - 2 and rows y1 .. y2 - 2, as on Windows.
    void Rectangle(int x1, int y1, int x2, int y2);
    // Text in the font's colour with its top left corner at (x, y), on a box of TextWidth x
    // TextHeight in the brush colour while the brush is solid. Moves the current position to the
    // end of the text, (x + TextWidth(text), y). The text is UTF-8; glyphs have no antialiasing.
    void TextOut(int x, int y, const std::string &text);
    int TextWidth(const std::string &text) const;
    int TextHeight(const std::string &text) const;

private:
    void FillRect(long long left, long long top, long long right, long long bottom, TColor color,
                  TPenMode mode);
    void DrawGlyph(const TGlyph &glyph, long long originX, long long baselineY);

    struct Point
    {
        int x = 0;
        int y = 0;
    };

    TBitmap &FBitmap;
    Point FPenPos;
};
