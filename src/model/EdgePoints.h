#pragma once

#include "platform/LargeArray.h"

#include <cmath>
#include <cstddef>
#include <span>

// A spectrum's points as the edge rules take them: the finite ones, in ascending energy, an
// energy within RepeatStep of its predecessor raised by RepeatStep (once more for each further
// repeat), so that every derivative has a step.
struct EdgePoints
{
    static constexpr long double RepeatStep = 0.0005L; // eV

    // In fresh memory, not cleared (LargeArray): a long scan's copies cost their pages once.
    using Numbers = LargeArray<long double>;
    Numbers energies;
    Numbers values;

    static EdgePoints From(std::span<const long double> energies,
                           std::span<const long double> values);
    // Takes arrays of equal size, every element written.
    static EdgePoints From(Numbers &&energies, Numbers &&values);
    // Points a caller's copy found finite and ascending as it wrote them, taken as they are;
    // `repeats` tells whether two neighbours are within RepeatStep.
    static EdgePoints FromAscending(Numbers &&energies, Numbers &&values, bool repeats);
    // Whether energy e after `previous` (both finite) is within RepeatStep of it.
    static bool Repeats(long double previous, long double e)
    {
        return std::fabs(e - previous) < RepeatStep;
    }
    // Raises the repeats of an ascending run in place, as the edge search does on its windows.
    static void RaiseRepeats(std::span<long double> energies);
    static bool HasRepeats(std::span<const long double> energies);

    // Raises every repeat of an ascending run.
    static void RaiseEach(std::span<long double> energies);

    std::size_t Count() const { return energies.size(); }
    // The windows are chosen in double precision, in which the peers read and compare energies,
    // so that a bound falling on a measured energy selects the same points.
    // The last point whose energy is at most x, 0 when none is.
    std::size_t IndexOf(double x) const;
    // The point whose energy is nearest x, the lower one of two as near.
    std::size_t Nearest(double x) const;
    // e0 + offset as a window's bound: summed in double precision.
    static double Bound(long double e0, long double offset);
};
