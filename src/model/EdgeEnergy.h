#pragma once

#include "EdgePoints.h"

#include <cstddef>
#include <span>
#include <vector>

// The edge energy E0 as the XAS community finds it: the steepest rise of the values, first on
// the raw derivative of the whole scan, then on a smoothed derivative around that point. The
// search runs in double precision, as the peers' does: it only chooses one of the measured
// energies, and so chooses the one they choose (in 80 bits it cost several times as much).
namespace EdgeEnergy {

// E0 of prepared points (EdgePoints): always one of their energies. Fewer than two points give
// the first energy.
long double Find(const EdgePoints &points);

// One pass over a run of points, the parts of which the tests check on their own.
struct Pass
{
    std::size_t index = 0;  // of the steepest point in the run
    long double energy = 0; // its energy
    long double step = 0;   // the typical energy step (the coarse pass only; NaN when unknown)
};

// smoothingStep 0: the raw derivative and the energy step are used; otherwise the derivative is
// smoothed with a Lorentzian of that width on a uniform grid of that step.
Pass SteepestPoint(std::span<const long double> energies, std::span<const long double> values,
                   long double smoothingStep);

// The typical step between neighbouring energies: the mean of the ten smallest steps after the
// smallest and the outermost 1 % are skipped; NaN when fewer than 100 energies leave nothing.
// In double precision, as the search uses it.
long double TypicalStep(std::span<const long double> energies);

// The Lorentzian smoothing of y(x) (x ascending) with half width `step` on a grid of that step,
// mirrored at the ends, read back at the x.
std::vector<double> Smoothed(std::span<const double> x, std::span<const double> y, double step);

} // namespace EdgeEnergy
