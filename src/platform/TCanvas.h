#pragma once

#include "ICanvas.h"

#include <string>
#include <vector>

class TPixelBuffer;
struct TGlyph;

// Draws into the pixels of a bitmap with the Windows canvas conventions: 1-pixel pen, LineTo
// leaves out its end point, Rectangle(x1, y1, x2, y2) covers columns x1 .. x2 - 1 and rows
// y1 .. y2 - 1. Everything is clipped to the picture; any int coordinates are allowed.
class TCanvas : public ICanvas
{
public:
    explicit TCanvas(TPixelBuffer &pixels);
    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;

    int Width() const override;
    int Height() const override;
    bool KeepsSubpixelPositions() const override { return false; }

    void MoveTo(int x, int y) override;
    // Bresenham line from the current position up to but not including (x, y), which becomes
    // the current position.
    void LineTo(int x, int y) override;
    // Each point rounded to its pixel, joined by LineTo; the last point is drawn too.
    void Polyline(std::vector<TCanvasPoint> points) override;
    // Outline with the pen, inside with the brush unless it is clear. With a clear pen the brush
    // covers columns x1 .. x2 - 2 and rows y1 .. y2 - 2, as on Windows.
    void Rectangle(int x1, int y1, int x2, int y2) override;
    // Text in the font's colour with its top left corner at (x, y), on a box of TextWidth x
    // TextHeight in the brush colour while the brush is solid. Moves the current position to the
    // end of the text, (x + TextWidth(text), y). The text is UTF-8; glyphs have no antialiasing.
    void TextOut(int x, int y, const std::string &text) override;
    int TextWidth(const std::string &text) const override;
    int TextHeight(const std::string &text) const override;

private:
    void FillRect(long long left, long long top, long long right, long long bottom, TColor color,
                  TPenMode mode);
    void DrawGlyph(const TGlyph &glyph, long long originX, long long baselineY);

    struct Point
    {
        int x = 0;
        int y = 0;
    };

    TPixelBuffer &m_pixels;
    Point m_penPos;
};
