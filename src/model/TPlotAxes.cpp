/*
 * Draws the energy axis along the bottom and the value axis at the left of a plot picture, with
 * labelled ticks at steps of a power of ten. Both axes take their step and first tick from
 * TicksFor and walk the ticks through ForEachTick. ValueLabelOverhang measures with the same walk
 * and draws nothing, so its result can serve as the leftWidening of the axes that are then drawn.
 */
#include "TPlotAxes.h"

#include "platform/FloatMath.h"
#include "platform/ICanvas.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using FloatMath::Divide;
using FloatMath::Finite;

namespace {

// Axes and ticks keep this distance (in pixels) from the left and the bottom edge.
constexpr int AxisMargin = 40;
constexpr int TickLength = 5;
// Steps grow tenfold, so ticks lie from 40 to just under 400 pixels apart, or wider where the
// smallest step, 1e-5, already exceeds that.
constexpr long double MinTickSpacing = 40;
// A value label fits when it starts right of the frame's column.
constexpr int FirstLabelColumn = 1;

// A negative exponent gives 1, so TickLabel passes the absolute value and divides instead.
long double PowerOfTen(int exponent)
{
    long double power = 1;
    for (int i = 0; i < exponent; ++i)
        power = Finite(power * 10);
    return power;
}

} // namespace

TPlotAxes::TPlotAxes(ICanvas &canvas, const TPlotTransform &transform, long double maxEnergy,
                     long double maxValue, int leftWidening)
    : m_canvas(canvas), m_leftWidening(leftWidening), m_width(canvas.Width()),
      m_height(canvas.Height()), m_transform(transform), m_maxEnergy(maxEnergy),
      m_maxValue(maxValue)
{
}

int TPlotAxes::ValueAxisColumn() const
{
    return AxisMargin - 1 + m_leftWidening;
}

// The energy ticks begin 40 pixels right of the picture's edge plus the widening, as the axis.
void TPlotAxes::DrawEnergyAxis()
{
    const int axisRow = m_height - AxisMargin;
    m_canvas.MoveTo(ValueAxisColumn(), axisRow);
    m_canvas.LineTo(m_width, axisRow);
    // Only the widening is added here, because TicksFor adds the 40 pixels of the margin itself.
    const long double axisStart =
        Finite(m_transform.PlotMinEnergy + Divide(m_leftWidening, m_transform.EnergyScale));
    ForEachTick(
        TicksFor(axisStart, m_transform.EnergyScale), m_maxEnergy,
        [this](long double tick, const std::string &label) { DrawEnergyTick(tick, label); });
}

// Leaves m_leftWidening out, so the result is the whole widening needed. A widest label of 50
// pixels would start at 39 - 5 - 50 = -16, which gives 17; the axis then moves to column 56 and
// the label starts at column 1.
int TPlotAxes::ValueLabelOverhang() const
{
    int widest = 0;
    ForEachTick(TicksFor(m_transform.PlotMinValue, m_transform.ValueScale), m_maxValue,
                [&](long double, const std::string &label) {
                    widest = std::max(widest, m_canvas.TextWidth(label));
                });
    const int left = AxisMargin - 1 - TickLength - widest;
    return std::max(0, FirstLabelColumn - left);
}

void TPlotAxes::DrawValueAxis()
{
    const int axisColumn = ValueAxisColumn();
    m_canvas.MoveTo(axisColumn, 0);
    m_canvas.LineTo(axisColumn, m_height - AxisMargin);
    ForEachTick(TicksFor(m_transform.PlotMinValue, m_transform.ValueScale), m_maxValue,
                [this](long double tick, const std::string &label) { DrawValueTick(tick, label); });
}

// Adding up steps gathers rounding errors, so the label shows the nearest multiple of the step:
// 0.30000001 with exponent -1 becomes 3 / 10.
std::string TPlotAxes::TickLabel(long double tick, int stepExponent)
{
    const long double power = PowerOfTen(std::abs(stepExponent));
    const long double rounded = stepExponent < 0
                                    ? Divide(std::nearbyint(Finite(tick * power)), power)
                                    : Finite(std::nearbyint(Divide(tick, power)) * power);
    return NumberText::FloatToStr(rounded);
}

TPlotAxes::Ticks TPlotAxes::TicksFor(long double min, long double scale)
{
    Ticks ticks{0, 1e-5L, -5};
    // At 3 pixels per unit a step of 10 spans 30 pixels, too few, so the step becomes 100 and the
    // exponent 2.
    while (Finite(ticks.step * scale) < MinTickSpacing) {
        ticks.step = Finite(ticks.step * 10);
        ++ticks.stepExponent;
    }
    const long double lowest = Finite(min + Divide(AxisMargin, scale));
    ticks.first = Finite(std::nearbyint(Divide(lowest, ticks.step)) * ticks.step);
    // Rounding to the nearest multiple can land below the margin: with min 0 and scale 3, lowest
    // is 13.3, which rounds to 0, so the first tick moves up to 100.
    if (ticks.first < lowest)
        ticks.first = Finite(ticks.first + ticks.step);
    return ticks;
}

// Ticks are reached by adding up steps. A step too small to change the tick (a span near the
// resolution of its numbers) ends the axis rather than drawing the same tick for ever.
template <typename DrawTick>
void TPlotAxes::ForEachTick(const Ticks &ticks, long double max, DrawTick drawTick)
{
    // The limit itself gets no tick.
    for (long double tick = ticks.first; tick < max;) {
        drawTick(tick, TickLabel(tick, ticks.stepExponent));
        const long double next = Finite(tick + ticks.step);
        if (!(next > tick))
            break;
        tick = next;
    }
}

void TPlotAxes::DrawEnergyTick(long double tick, const std::string &label)
{
    const int x = CanvasCoordinate(m_transform.Column(tick));
    const int top = m_height - AxisMargin;
    m_canvas.MoveTo(x, top);
    m_canvas.LineTo(x, top + TickLength);
    m_canvas.TextOut(x - m_canvas.TextWidth(label) / 2, top + TickLength, label);
}

void TPlotAxes::DrawValueTick(long double tick, const std::string &label)
{
    const int y = CanvasCoordinate(m_transform.Row(tick, m_height));
    const int right = ValueAxisColumn();
    m_canvas.MoveTo(right, y);
    m_canvas.LineTo(right - TickLength, y);
    // The label ends where the tick mark ends, so wider labels reach further left.
    m_canvas.TextOut(right - TickLength - m_canvas.TextWidth(label),
                     y - m_canvas.TextHeight(label) / 2, label);
}
