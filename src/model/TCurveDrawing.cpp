#include "TCurveDrawing.h"

TCurveDrawing::TCurveDrawing(TBitmap &image, const TPlotTransform &transform)
    : m_canvas(image.Canvas()), m_width(image.Width()), m_height(image.Height()),
      m_transform(transform)
{
}

void TCurveDrawing::DrawSegment(TColor color, long double firstEnergy, long double firstValue,
                                long double lastEnergy, long double lastValue)
{
    m_canvas.Pen.Color = color;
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
