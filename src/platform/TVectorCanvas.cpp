/*
 * Turns canvas calls into the shapes of a vector picture. Lines, outlines and polylines pass
 * through AddPath, which shifts them to pixel centres and clips them; fills and text backgrounds
 * pass through AddBox, which trims them to the picture, while the text itself is added unclipped.
 * Shapes are appended in the order of the calls, so a fill goes in before the outline or
 * characters that lie on it.
 */
#include "TVectorCanvas.h"

#include "LabelTypeface.h"
#include "TRectangleArea.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr long double PixelCentre = 0.5L;

// Cuts a polyline to the rectangle 0 .. width × 0 .. height (Liang–Barsky on every segment) and
// hands on each run that stays inside as its own polyline of at least two points.
class PolylineClipper
{
public:
    PolylineClipper(long double width, long double height) : m_width(width), m_height(height) {}

    template <typename Emit> void Clip(std::vector<TCanvasPoint> points, Emit emit)
    {
        // A polyline wholly inside is handed on without copying its points. A NaN coordinate fails
        // every comparison, so such a polyline takes the segment loop.
        if (std::all_of(points.begin(), points.end(),
                        [this](const TCanvasPoint &p) { return Inside(p); })) {
            if (points.size() >= 2)
                emit(std::move(points));
            return;
        }
        for (size_t i = 1; i < points.size(); ++i) {
            const TCanvasPoint &p = points[i - 1];
            const TCanvasPoint &q = points[i];
            long double enter = 0;
            long double leave = 1;
            // A segment with a NaN or infinite end is left out and ends the run, so the points on
            // either side of the gap are not joined.
            if (!Finite(p) || !Finite(q) || !Inside(p, q, enter, leave)) {
                EndRun(emit);
                continue;
            }
            // With enter above 0 the segment comes in from outside and starts a new run at the
            // crossing; otherwise p is already the run's last point. In a width of 10, a level
            // segment from x = -5 to x = 5 gives enter = 0.5 and a run starting at x = 0.
            if (enter > 0 || m_run.empty()) {
                EndRun(emit);
                m_run.push_back(At(p, q, enter));
            }
            m_run.push_back(At(p, q, leave));
            if (leave < 1)
                EndRun(emit);
        }
        EndRun(emit);
    }

private:
    static bool Finite(const TCanvasPoint &p) { return std::isfinite(p.x) && std::isfinite(p.y); }

    bool Inside(const TCanvasPoint &p) const
    {
        return p.x >= 0 && p.x <= m_width && p.y >= 0 && p.y <= m_height;
    }

    static TCanvasPoint At(const TCanvasPoint &p, const TCanvasPoint &q, long double t)
    {
        // The ends are returned as they are, since the formula could round q to a slightly
        // different point.
        if (t == 0)
            return p;
        if (t == 1)
            return q;
        return {p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
    }

    // Narrows enter .. leave to the part of p → q inside the rectangle; false when none is.
    bool Inside(const TCanvasPoint &p, const TCanvasPoint &q, long double &enter,
                long double &leave) const
    {
        const long double dx = q.x - p.x;
        const long double dy = q.y - p.y;
        return Bound(-dx, p.x, enter, leave) && Bound(dx, m_width - p.x, enter, leave) &&
               Bound(-dy, p.y, enter, leave) && Bound(dy, m_height - p.y, enter, leave);
    }

    // One edge: the points at t with t * direction <= room are inside it.
    static bool Bound(long double direction, long double room, long double &enter,
                      long double &leave)
    {
        // A segment parallel to the edge lies wholly on one side of it, and dividing by 0 is
        // avoided.
        if (direction == 0)
            return room >= 0;
        // A negative direction heads inwards, so t is where the segment enters; a positive one
        // heads out. From x = 8 to x = 12 in a width of 10, direction 4 and room 2 give leave =
        // 0.5.
        const long double t = room / direction;
        if (direction < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        return enter <= leave;
    }

    template <typename Emit> void EndRun(Emit emit)
    {
        if (m_run.size() >= 2)
            emit(std::move(m_run));
        // A moved-from vector has no specified content, so it is cleared before the next run.
        m_run.clear();
    }

    long double m_width;
    long double m_height;
    std::vector<TCanvasPoint> m_run;
};

} // namespace

TVectorCanvas::TVectorCanvas(int width, int height)
{
    m_picture.Width = std::max(width, 0);
    m_picture.Height = std::max(height, 0);
    m_picture.FontSize = LabelTypeface::PixelSize;
}

void TVectorCanvas::MoveTo(int x, int y)
{
    m_penX = x;
    m_penY = y;
}

void TVectorCanvas::LineTo(int x, int y)
{
    if (Pen.Style == psSolid && (x != m_penX || y != m_penY))
        AddPath({{static_cast<long double>(m_penX), static_cast<long double>(m_penY)},
                 {static_cast<long double>(x), static_cast<long double>(y)}});
    // The position moves even when nothing was drawn, so the next line starts from here.
    MoveTo(x, y);
}

void TVectorCanvas::Polyline(std::vector<TCanvasPoint> points)
{
    if (Pen.Style == psSolid)
        AddPath(std::move(points));
}

void TVectorCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    const std::optional<TRectangleArea> area = TRectangleArea::Of(x1, y1, x2, y2);
    if (!area)
        return;
    if (Pen.Style == psClear) {
        if (Brush.Style == bsSolid) {
            // A rectangle one column wide shrinks to width 0 here, and AddBox drops it.
            const TRectangleArea brush = area->BrushWithoutPen();
            AddBox(Brush.Color, brush.Left, brush.Top, brush.Right, brush.Bottom);
        }
        return;
    }
    const long double left = area->Left;
    const long double top = area->Top;
    const long double right = area->Right;
    const long double bottom = area->Bottom;
    if (Brush.Style == bsSolid)
        AddBox(Brush.Color, left, top, right, bottom);
    // Right and bottom are exclusive, hence the - 1: Rectangle(0, 0, 10, 5) runs from 0 to 9 and
    // from 0 to 4. The first corner is repeated to close the outline.
    AddPath(
        {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}, {left, top}});
}

void TVectorCanvas::TextOut(int x, int y, const std::string &text)
{
    const long double left = x;
    const long double top = y;
    if (Brush.Style == bsSolid)
        AddBox(Brush.Color, left, top, left + TextWidth(text), top + TextHeight(text));
    // The picture places text by its baseline, the canvas by its top, so the ascent is added.
    m_picture.Shapes.emplace_back(
        TVectorPicture::Text{Font.Color, left, top + LabelTypeface::Instance().Ascent(), text});
    MoveTo(x + TextWidth(text), y);
}

int TVectorCanvas::TextWidth(const std::string &text) const
{
    return LabelTypeface::Instance().Width(text);
}

int TVectorCanvas::TextHeight(const std::string &) const
{
    const LabelTypeface &typeface = LabelTypeface::Instance();
    return typeface.Ascent() + typeface.Descent();
}

void TVectorCanvas::AddPath(std::vector<TCanvasPoint> points)
{
    // The shift comes before clipping because the clipper works with the picture's outer edges: in
    // a width of 10, pixel 9 lies at 9.5 and is kept, pixel 10 at 10.5 is outside.
    for (TCanvasPoint &p : points)
        p = {p.x + PixelCentre, p.y + PixelCentre};
    PolylineClipper(m_picture.Width, m_picture.Height)
        .Clip(std::move(points), [this](std::vector<TCanvasPoint> run) {
            m_picture.Shapes.emplace_back(TVectorPicture::Path{Pen.Color, std::move(run)});
        });
}

void TVectorCanvas::AddBox(TColor color, long double left, long double top, long double right,
                           long double bottom)
{
    left = std::max(left, 0.0L);
    top = std::max(top, 0.0L);
    right = std::min<long double>(right, m_picture.Width);
    bottom = std::min<long double>(bottom, m_picture.Height);
    // A box outside the picture ends up with its edges crossed and is dropped: 12 to 15 in a width
    // of 10 becomes 12 to 10.
    if (left < right && top < bottom)
        m_picture.Shapes.emplace_back(
            TVectorPicture::Box{color, left, top, right - left, bottom - top});
}
