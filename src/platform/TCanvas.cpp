#include "TCanvas.h"

#include "LabelTypeface.h"
#include "TPixelBuffer.h"
#include "TRectangleArea.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Products of two line lengths (up to 33 bits each) during clipping.
using Wide = __int128;

// Writes one colour into the pixels of a picture in a pen mode. Coordinates must lie inside.
class PixelMixer
{
public:
    PixelMixer(TPixelBuffer &pixels, TColor color, TPenMode mode)
        : m_bits(pixels.Bits()), m_stride(pixels.Width()), m_color(TPixelBuffer::PixelOf(color)),
          m_mode(mode)
    {
    }

    void Pixel(long long x, long long y) const { Mix(m_bits[y * m_stride + x]); }

    void Span(long long left, long long right, long long y) const
    {
        TPixel *row = m_bits + y * m_stride;
        if (m_mode == pmCopy) {
            std::fill(row + left, row + right, m_color);
            return;
        }
        for (long long x = left; x < right; ++x)
            Mix(row[x]);
    }

private:
    void Mix(TPixel &pixel) const
    {
        // Both alpha bytes are 0xFF, so the complement of their XOR keeps the pixel opaque.
        pixel = m_mode == pmCopy ? m_color : ~(m_color ^ pixel);
    }

    TPixel *m_bits;
    long long m_stride;
    TPixel m_color;
    TPenMode m_mode;
};

// Half-open interval of step numbers.
struct StepRange
{
    long long first;
    long long end;
};

Wide CeilDiv(Wide numerator, Wide denominator)
{
    return numerator >= 0 ? (numerator + denominator - 1) / denominator
                          : -(-numerator / denominator);
}

long long ClampStep(Wide step, long long count)
{
    return static_cast<long long>(std::clamp<Wide>(step, 0, count));
}

// A line moving one pixel along its major axis per step: step i (0 <= i < count) lies at
// major + majorSign * i and minor + minorSign * k(i), k(i) = floor((2 i rise + count) / (2 count)),
// that is i * rise / count rounded with halves away from the start. Step count is the end point.
// The major axis is x, or y for a steep line.
struct BresenhamLine
{
    bool steep;
    long long major;
    long long minor;
    int majorSign;
    int minorSign;
    long long count;
    long long rise;

    // First step whose minor offset reaches k; k(i) never decreases.
    Wide FirstStepReaching(long long k) const
    {
        return CeilDiv(Wide(2) * count * k - count, 2 * Wide(rise));
    }

    // The steps whose pixels lie inside a picture of the given size. Clipping this way, before
    // stepping, keeps lines between far-away points cheap.
    StepRange StepsInside(long long width, long long height) const
    {
        const long long majorSize = steep ? height : width;
        const long long minorSize = steep ? width : height;
        const long long majorLow = majorSign > 0 ? -major : major - majorSize + 1;
        const long long minorLow = minorSign > 0 ? -minor : minor - minorSize + 1;
        StepRange steps{ClampStep(majorLow, count), ClampStep(Wide(majorLow) + majorSize, count)};
        if (rise == 0) {
            if (minorLow > 0 || minorLow + minorSize <= 0)
                steps.end = steps.first;
            return steps;
        }
        steps.first = std::max(steps.first, ClampStep(FirstStepReaching(minorLow), count));
        steps.end = std::min(steps.end, ClampStep(FirstStepReaching(minorLow + minorSize), count));
        return steps;
    }

    // Calls plot(x, y) for each step of the range, in order.
    template <typename Plot> void Walk(StepRange steps, Plot plot) const
    {
        const Wide numerator = 2 * Wide(steps.first) * rise + count;
        long long k = static_cast<long long>(numerator / (2 * count));
        long long rest = static_cast<long long>(numerator % (2 * count));
        for (long long i = steps.first; i < steps.end; ++i) {
            const long long a = major + majorSign * i;
            const long long b = minor + minorSign * k;
            if (steep)
                plot(b, a);
            else
                plot(a, b);
            rest += 2 * rise;
            if (rest >= 2 * count) {
                rest -= 2 * count;
                ++k;
            }
        }
    }
};

int Sign(long long value)
{
    return value < 0 ? -1 : 1;
}

BresenhamLine LineBetween(int fromX, int fromY, int toX, int toY)
{
    const long long dx = static_cast<long long>(toX) - fromX;
    const long long dy = static_cast<long long>(toY) - fromY;
    if (std::llabs(dx) >= std::llabs(dy))
        return {false, fromX, fromY, Sign(dx), Sign(dy), std::llabs(dx), std::llabs(dy)};
    return {true, fromY, fromX, Sign(dy), Sign(dx), std::llabs(dy), std::llabs(dx)};
}

} // namespace

TCanvas::TCanvas(TPixelBuffer &pixels) : m_pixels(pixels) {}

int TCanvas::Width() const
{
    return m_pixels.Width();
}

int TCanvas::Height() const
{
    return m_pixels.Height();
}

void TCanvas::MoveTo(int x, int y)
{
    m_penPos = {x, y};
}

void TCanvas::LineTo(int x, int y)
{
    const BresenhamLine line = LineBetween(m_penPos.x, m_penPos.y, x, y);
    m_penPos = {x, y};
    if (Pen.Style == psClear || line.count == 0 || m_pixels.Width() == 0 || m_pixels.Height() == 0)
        return;
    const PixelMixer mixer(m_pixels, Pen.Color, Pen.Mode);
    line.Walk(line.StepsInside(m_pixels.Width(), m_pixels.Height()),
              [&mixer](long long px, long long py) { mixer.Pixel(px, py); });
}

void TCanvas::Polyline(std::vector<TCanvasPoint> points)
{
    if (points.empty())
        return;
    // Far-off points (and no number at all) end up on the canvas's int border; it clips.
    const auto pixel = [](long double coordinate) {
        const long double rounded = std::nearbyint(coordinate);
        if (rounded >= INT_MAX)
            return INT_MAX;
        return rounded > INT_MIN ? static_cast<int>(rounded) : INT_MIN;
    };
    MoveTo(pixel(points.front().x), pixel(points.front().y));
    for (const TCanvasPoint &point : points)
        LineTo(pixel(point.x), pixel(point.y));
    // LineTo leaves out its end point; a one-pixel step draws it.
    const Point last = m_penPos;
    LineTo(last.x == INT_MAX ? last.x - 1 : last.x + 1, last.y);
    m_penPos = last;
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    const std::optional<TRectangleArea> area = TRectangleArea::Of(x1, y1, x2, y2);
    if (!area)
        return;
    if (Pen.Style == psClear) {
        if (Brush.Style == bsSolid) {
            const TRectangleArea brush = area->BrushWithoutPen();
            FillRect(brush.Left, brush.Top, brush.Right, brush.Bottom, Brush.Color, Pen.Mode);
        }
        return;
    }
    const auto [left, top, right, bottom] = *area;
    FillRect(left, top, right, top + 1, Pen.Color, Pen.Mode);
    if (bottom - 1 > top)
        FillRect(left, bottom - 1, right, bottom, Pen.Color, Pen.Mode);
    FillRect(left, top + 1, left + 1, bottom - 1, Pen.Color, Pen.Mode);
    if (right - 1 > left)
        FillRect(right - 1, top + 1, right, bottom - 1, Pen.Color, Pen.Mode);
    if (Brush.Style == bsSolid)
        FillRect(left + 1, top + 1, right - 1, bottom - 1, Brush.Color, Pen.Mode);
}

void TCanvas::TextOut(int x, int y, const std::string &text)
{
    const LabelTypeface &typeface = LabelTypeface::Instance();
    const std::vector<const TGlyph *> glyphs = typeface.GlyphsOf(text);
    long long right = x;
    for (const TGlyph *glyph : glyphs)
        right += glyph->advance;
    const long long bottom = static_cast<long long>(y) + TextHeight(text);
    m_penPos = {static_cast<int>(std::min<long long>(right, INT_MAX)), y};
    if (x >= m_pixels.Width() || y >= m_pixels.Height() || right <= 0 || bottom <= 0)
        return;

    if (Brush.Style == bsSolid)
        FillRect(x, y, right, bottom, Brush.Color, pmCopy);
    long long origin = x;
    const long long baseline = static_cast<long long>(y) + typeface.Ascent();
    for (const TGlyph *glyph : glyphs) {
        DrawGlyph(*glyph, origin, baseline);
        origin += glyph->advance;
    }
}

int TCanvas::TextWidth(const std::string &text) const
{
    return LabelTypeface::Instance().Width(text);
}

int TCanvas::TextHeight(const std::string &) const
{
    const LabelTypeface &typeface = LabelTypeface::Instance();
    return typeface.Ascent() + typeface.Descent();
}

// The glyph's ink in the font colour, clipped to the picture.
void TCanvas::DrawGlyph(const TGlyph &glyph, long long originX, long long baselineY)
{
    const long long left = originX + glyph.left;
    const long long top = baselineY - glyph.top;
    const PixelMixer mixer(m_pixels, Font.Color, pmCopy);
    for (int row = 0; row < glyph.height; ++row) {
        const long long py = top + row;
        if (py < 0 || py >= m_pixels.Height())
            continue;
        for (int column = 0; column < glyph.width; ++column) {
            const long long px = left + column;
            if (px >= 0 && px < m_pixels.Width() &&
                glyph.ink[static_cast<size_t>(row) * glyph.width + column])
                mixer.Pixel(px, py);
        }
    }
}

// Clipped to the image; right and bottom are exclusive.
void TCanvas::FillRect(long long left, long long top, long long right, long long bottom,
                       TColor color, TPenMode mode)
{
    left = std::max(left, 0LL);
    top = std::max(top, 0LL);
    right = std::min<long long>(right, m_pixels.Width());
    bottom = std::min<long long>(bottom, m_pixels.Height());
    if (left >= right || top >= bottom)
        return;
    const PixelMixer mixer(m_pixels, color, mode);
    for (long long y = top; y < bottom; ++y)
        mixer.Span(left, right, y);
}
