#include "TCurveDrawing.h"

TCurveDrawing::TCurveDrawing(ICanvas &canvas, const TPlotTransform &transform)
    : m_canvas(canvas), m_width(canvas.Width()), m_height(canvas.Height()), m_transform(transform)
{
}

void TCurveDrawing::DrawSegment(TColor color, long double firstEnergy, long double firstValue,
                                long double lastEnergy, long double lastValue)
{
    m_canvas.Pen.Color = color;
    if (m_canvas.KeepsSubpixelPositions()) {
        m_canvas.Polyline({ExactPlace(firstEnergy, firstValue), ExactPlace(lastEnergy, lastValue)});
        return;
    }
    const std::int64_t start = StartColumn(firstEnergy);
    m_canvas.MoveTo(CanvasCoordinate(start), Row(firstValue));
    m_canvas.LineTo(CanvasCoordinate(StartColumn(lastEnergy, start)), Row(lastValue));
}

// Columns beyond the canvas's int range are off the picture; the search stops at INT_MAX.
std::int64_t TCurveDrawing::StartColumn(long double energy, std::int64_t from) const
{
    return m_transform.FirstColumnAbove(energy, from, INT_MAX);
}

int TCurveDrawing::Row(long double value) const
{
    return CanvasCoordinate(m_transform.Row(value, m_height));
}

// The unrounded column and row. A raster column holds the points of the column before it, so a
// raster curve lies half a pixel right of its points on average; the exact place leans the same
// way, so that both pictures put a curve at the same place.
TCanvasPoint TCurveDrawing::ExactPlace(long double energy, long double value) const
{
    return {m_transform.X(energy) + 0.5L,
            m_height - 1 - (value - m_transform.PlotMinValue) * m_transform.ValueScale};
}
