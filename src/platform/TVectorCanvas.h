#pragma once

#include "ICanvas.h"
#include "TVectorPicture.h"

// Draws into a vector picture with the raster canvas's geometry: a line from pixel to pixel runs
// between their centres, a rectangle's outline along the centres of its edge pixels, text in the
// label face at the raster text's place and width. Lines are clipped to the picture as the
// raster canvas clips them. A vector picture cannot invert what lies below, so the pen mode
// pmNotXor draws as pmCopy (the range marker, its only user, is never drawn here).
class TVectorCanvas : public ICanvas
{
public:
    TVectorCanvas(int width, int height);

    const TVectorPicture &Picture() const { return m_picture; }

    int Width() const override { return m_picture.Width; }
    int Height() const override { return m_picture.Height; }
    bool KeepsSubpixelPositions() const override { return true; }

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    // Through the points' exact places; the parts outside the picture are left out.
    void Polyline(std::vector<TCanvasPoint> points) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void TextOut(int x, int y, const std::string &text) override;
    int TextWidth(const std::string &text) const override;
    int TextHeight(const std::string &text) const override;

private:
    // Points in pixel units, shifted onto the pixel centres, clipped.
    void AddPath(std::vector<TCanvasPoint> points);
    void AddBox(TColor color, long double left, long double top, long double right,
                long double bottom);

    TVectorPicture m_picture;
    int m_penX = 0;
    int m_penY = 0;
};
