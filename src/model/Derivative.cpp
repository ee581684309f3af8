#include "Derivative.h"

#include "platform/FloatMath.h"

namespace Derivative {

namespace {

// The neighbours a point's difference spans: itself at an end, its two neighbours inside.
struct Span
{
    std::size_t low, high;
};

Span NeighboursOf(std::size_t count, std::size_t i)
{
    return {i == 0 ? 0 : i - 1, i + 1 == count ? i : i + 1};
}

} // namespace

std::vector<long double> Of(std::span<const long double> energies,
                            std::span<const long double> values)
{
    std::vector<long double> result(energies.size(), 0.0L);
    if (energies.size() < 2)
        return result;
    for (std::size_t i = 0; i < energies.size(); ++i) {
        const Span s = NeighboursOf(energies.size(), i);
        result[i] = FloatMath::Divide(FloatMath::Finite(values[s.high] - values[s.low]),
                                      FloatMath::Finite(energies[s.high] - energies[s.low]));
    }
    return result;
}

} // namespace Derivative
