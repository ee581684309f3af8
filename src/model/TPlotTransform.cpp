#include "TPlotTransform.h"

#include "platform/FloatMath.h"

#include <algorithm>
#include <climits>
#include <cmath>

using FloatMath::Divide;
using FloatMath::Finite;

namespace {

// Keeps height - 1 - row far inside the 64-bit range; such rows are off the picture anyway.
constexpr std::int64_t FarOff = std::int64_t(1) << 40;

} // namespace

// A difference beyond the 80-bit range stays infinite (or not a number) in the product.
std::int64_t TPlotTransform::Column(long double energy) const
{
    return FloatMath::Round(Finite(X(energy)));
}

std::optional<int> TPlotTransform::CanvasColumn(long double energy) const
{
    const long double column = std::nearbyint(X(energy));
    if (!(column >= INT_MIN && column <= INT_MAX))
        return std::nullopt;
    return static_cast<int>(column);
}

std::int64_t TPlotTransform::Row(long double value, int height) const
{
    const std::int64_t offset = FloatMath::Round(Finite(Finite(value - PlotMinValue) * ValueScale));
    return height - 1 - std::clamp(offset, -FarOff, FarOff);
}

long double TPlotTransform::ColumnBound(std::int64_t c) const
{
    return Finite(Divide(static_cast<long double>(c), EnergyScale) + PlotMinEnergy);
}

long double TPlotTransform::ValueAt(int y, int height) const
{
    const long double rowsAboveBottom = static_cast<long double>(height) - 1 - y;
    return Finite(Divide(rowsAboveBottom, ValueScale) + PlotMinValue);
}

// The bounds rise with c, so the first column above the energy is found by widening a bracket
// around a guess and bisecting it. The test uses the bound's own formula, unchecked: a bound
// beyond the 80-bit range lies above every energy, as it would for the one-by-one count.
std::int64_t TPlotTransform::FirstColumnAbove(long double energy, std::int64_t from,
                                              std::int64_t limit) const
{
    const auto above = [&](std::int64_t c) {
        return static_cast<long double>(c) / EnergyScale + PlotMinEnergy > energy;
    };
    const long double guess = (energy - PlotMinEnergy) * EnergyScale;
    std::int64_t low = from;
    std::int64_t high = limit;
    if (guess > from && guess < limit)
        low = high = static_cast<std::int64_t>(std::floor(guess));
    else if (guess >= limit)
        low = high = limit;
    else
        high = from;
    // Widen until high is above (or the limit) and everything before low is not.
    for (std::int64_t step = 1; high < limit && !above(high); step *= 2) {
        low = high + 1;
        high = limit - high < step ? limit : high + step;
    }
    for (std::int64_t step = 1; low > from && above(low - 1); step *= 2) {
        high = low - 1;
        low = low - from < step ? from : low - step;
    }
    while (low < high) {
        const std::int64_t middle = low + (high - low) / 2;
        if (above(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

int CanvasCoordinate(std::int64_t coordinate)
{
    return static_cast<int>(std::clamp<std::int64_t>(coordinate, INT_MIN, INT_MAX));
}
