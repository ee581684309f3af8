/*
 * Brings a scan into the form the edge rules expect and finds window bounds in it. A scan already
 * finite and ascending keeps its arrays; otherwise the usable points are picked by index, sorted
 * and copied. Either way, close energies are then raised. The lookups are binary searches and so
 * depend on ascending energies.
 */
#include "EdgePoints.h"

#include "platform/FloatMath.h"
#include "platform/ParallelTasks.h"

#include <algorithm>
#include <cmath>
#include <numeric>

EdgePoints EdgePoints::From(std::span<const long double> energies,
                            std::span<const long double> values)
{
    Numbers e(energies.size()), v(values.size());
    std::copy(energies.begin(), energies.end(), e.begin());
    std::copy(values.begin(), values.end(), v.begin());
    return From(std::move(e), std::move(v));
}

// A measured scan is finite and ascending: then its points are taken as they are, and raised
// only where two energies are within RepeatStep. A long scan is checked in parallel stretches.
EdgePoints EdgePoints::From(Numbers &&energies, Numbers &&values)
{
    const std::size_t n = energies.size();
    // FindFirst looks for the first point that breaks the rule, so an index of n or more means
    // none does. Equal neighbours count as in order; raising deals with them.
    const bool inOrder =
        ParallelTasks::FindFirst(0, n, [&](std::size_t i) {
            return !(FloatMath::IsFinite(energies[i]) && FloatMath::IsFinite(values[i]) &&
                     (i == 0 || !(energies[i] < energies[i - 1])));
        }).Index >= n;
    if (inOrder) {
        // Must be determined before the arrays are moved from in the next statement.
        const bool repeats = HasRepeats(energies);
        return FromAscending(std::move(energies), std::move(values), repeats);
    }
    EdgePoints points;
    std::vector<std::size_t> kept;
    kept.reserve(energies.size());
    for (std::size_t i = 0; i < energies.size(); ++i)
        if (FloatMath::IsFinite(energies[i]) && FloatMath::IsFinite(values[i]))
            kept.push_back(i);
    // Sorting indices keeps each value with its energy, and the stable sort leaves points of equal
    // energy in measured order.
    std::stable_sort(kept.begin(), kept.end(),
                     [&](std::size_t a, std::size_t b) { return energies[a] < energies[b]; });
    points.energies = Numbers(kept.size());
    points.values = Numbers(kept.size());
    for (std::size_t k = 0; k < kept.size(); ++k) {
        points.energies[k] = energies[kept[k]];
        points.values[k] = values[kept[k]];
    }
    RaiseRepeats(points.energies);
    return points;
}

EdgePoints EdgePoints::FromAscending(Numbers &&energies, Numbers &&values, bool repeats)
{
    EdgePoints points;
    points.energies = std::move(energies);
    points.values = std::move(values);
    if (repeats)
        RaiseEach(points.energies);
    return points;
}

bool EdgePoints::HasRepeats(std::span<const long double> energies)
{
    const std::size_t n = energies.size();
    return n > 1 && ParallelTasks::FindFirst(1, n, [&](std::size_t i) {
                        return Repeats(energies[i - 1], energies[i]);
                    }).Index < n;
}

void EdgePoints::RaiseRepeats(std::span<long double> energies)
{
    // Looks first, so a run without repeats is not written to.
    if (HasRepeats(energies))
        RaiseEach(energies);
}

void EdgePoints::RaiseEach(std::span<long double> energies)
{
    // Each energy is compared with its predecessor as measured, and a raise adds to the one
    // before, so three equal energies become E, E + step, E + 2 step.
    long double previous = 0.0L, previousRaise = 0.0L;
    for (std::size_t i = 0; i < energies.size(); ++i) {
        const long double measured = energies[i];
        long double raise = 0.0L;
        // The test for i matters: previous starts at 0, and a first energy near 0 would otherwise
        // pass for a repeat.
        if (i > 0 && Repeats(previous, measured))
            raise = previousRaise + RepeatStep;
        energies[i] = measured + raise;
        // The measured energy, not the raised one, is what the next is compared with: 100,
        // 100.0002, 100.0004 become 100, 100.0007, 100.0014.
        previous = measured;
        previousRaise = raise;
    }
}

std::size_t EdgePoints::IndexOf(double x) const
{
    const auto after =
        std::upper_bound(energies.begin(), energies.end(), x, [](double bound, long double e) {
            return bound < static_cast<double>(e);
        });
    // The search lands one past the last energy not above x, hence the step back: in 10, 20, 30
    // both 20 and 25 give index 1, and 5 gives 0.
    return after == energies.begin() ? 0 : static_cast<std::size_t>(after - energies.begin()) - 1;
}

std::size_t EdgePoints::Nearest(double x) const
{
    const auto at =
        std::lower_bound(energies.begin(), energies.end(), x, [](long double e, double bound) {
            return static_cast<double>(e) < bound;
        });
    // Tested before the end, so that an empty set gives 0 and the subtraction below does not wrap.
    if (at == energies.begin())
        return 0;
    if (at == energies.end())
        return energies.size() - 1;
    const std::size_t high = static_cast<std::size_t>(at - energies.begin());
    const double below = x - static_cast<double>(energies[high - 1]);
    const double above = static_cast<double>(energies[high]) - x;
    // In 10, 20, 30 an x of 25 is 5 from both neighbours and gives index 1.
    return below <= above ? high - 1 : high;
}

double EdgePoints::Bound(long double e0, long double offset)
{
    return static_cast<double>(e0) + static_cast<double>(offset);
}
