#pragma once

#include "TPlotTransform.h"

#include "platform/FloatMath.h"
#include "platform/ICanvas.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Draws a spectrum's curves into the plot picture. A spectrum has far more points than a raster
// picture has columns, so there a curve gets at most one vertex per pixel column: the mean of the
// points that fall into it. Point i belongs to the first column whose bound lies above its
// energy. A vector picture can show every point, so there the curve runs through each of them.
class TCurveDrawing
{
public:
    TCurveDrawing(ICanvas &canvas, const TPlotTransform &transform);

    // The curve of f over the points 0 … count − 1 as the canvas can show it best: averaged by
    // columns on a raster, through every point on a vector picture.
    template <typename EnergyAt, typename ValueAt>
    void DrawCurve(TColor color, std::size_t count, EnergyAt energy, ValueAt f);

    // Averages f over the points 0 … count − 1 column by column, scanning points and columns
    // together from the start column of energy(0); stops at the right edge or after the last
    // point. Energies are expected to rise; a point below the current column's bound joins it.
    template <typename EnergyAt, typename ValueAt>
    void DrawAveraged(TColor color, std::size_t count, EnergyAt energy, ValueAt f);

    // Through the exact place of every point, from point 0 on up to the first point beyond the
    // right edge; the canvas clips.
    template <typename EnergyAt, typename ValueAt>
    void DrawThroughPoints(TColor color, std::size_t count, EnergyAt energy, ValueAt f);

    // One straight segment: from the start column of firstEnergy on to the first column whose
    // bound lies above lastEnergy, or between the exact places on a vector picture. The end is
    // not limited to the picture; the canvas clips.
    void DrawSegment(TColor color, long double firstEnergy, long double firstValue,
                     long double lastEnergy, long double lastValue);

private:
    // The column that counting c up from `from` while its bound is not above the energy reaches.
    std::int64_t StartColumn(long double energy, std::int64_t from = 0) const;
    int Row(long double value) const;
    TCanvasPoint ExactPlace(long double energy, long double value) const;

    ICanvas &m_canvas;
    int m_width;
    int m_height;
    TPlotTransform m_transform;
};

template <typename EnergyAt, typename ValueAt>
void TCurveDrawing::DrawCurve(TColor color, std::size_t count, EnergyAt energy, ValueAt f)
{
    if (m_canvas.KeepsSubpixelPositions())
        DrawThroughPoints(color, count, energy, f);
    else
        DrawAveraged(color, count, energy, f);
}

template <typename EnergyAt, typename ValueAt>
void TCurveDrawing::DrawThroughPoints(TColor color, std::size_t count, EnergyAt energy, ValueAt f)
{
    m_canvas.Pen.Color = color;
    std::vector<TCanvasPoint> points;
    for (std::size_t i = 0; i < count; ++i) {
        points.push_back(ExactPlace(energy(i), f(i)));
        if (points.back().x > m_width)
            break;
    }
    m_canvas.Polyline(std::move(points));
}

template <typename EnergyAt, typename ValueAt>
void TCurveDrawing::DrawAveraged(TColor color, std::size_t count, EnergyAt energy, ValueAt f)
{
    if (count == 0)
        return;
    m_canvas.Pen.Color = color;
    std::int64_t c = StartColumn(energy(0));
    m_canvas.MoveTo(CanvasCoordinate(c), Row(f(0)));
    std::size_t i = 0;
    while (c < m_width && i < count) {
        const long double bound = m_transform.ColumnBound(c);
        long double sum = 0;
        std::size_t n = 0;
        while (i < count && energy(i) < bound) {
            sum = FloatMath::Finite(sum + f(i));
            ++i;
            ++n;
        }
        if (n > 0)
            m_canvas.LineTo(static_cast<int>(c),
                            Row(FloatMath::Divide(sum, static_cast<long double>(n))));
        ++c;
    }
}
