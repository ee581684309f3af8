#pragma once

#include "TPlotTransform.h"

#include "platform/FloatMath.h"
#include "platform/TBitmap.h"

#include <climits>
#include <cstddef>
#include <cstdint>

// Draws a spectrum's curves into the plot picture. A spectrum has far more points than the
// picture has columns, so a curve gets at most one vertex per pixel column: the mean of the
// points that fall into it. Point i belongs to the first column whose bound lies above its energy.
class TCurveDrawing
{
public:
    TCurveDrawing(TBitmap &image, const TPlotTransform &transform);

    // Averages f over the points 0 … count − 1 column by column, scanning points and columns
    // together from the start column of energy(0); stops at the right edge or after the last
    // point. Energies are expected to rise; a point below the current column's bound joins it.
    template <typename EnergyAt, typename ValueAt>
    void DrawAveraged(TColor color, std::size_t count, EnergyAt energy, ValueAt f);

    // One straight segment: from the start column of firstEnergy on to the first column whose
    // bound lies above lastEnergy. The end is not limited to the picture; the canvas clips.
    void DrawSegment(TColor color, long double firstEnergy, long double firstValue,
                     long double lastEnergy, long double lastValue);

private:
    // The column that counting c up from `from` while its bound is not above the energy reaches.
    std::int64_t StartColumn(long double energy, std::int64_t from = 0) const;
    int Row(long double value) const;

    TCanvas &m_canvas;
    int m_width;
    int m_height;
    TPlotTransform m_transform;
};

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
