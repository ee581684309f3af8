#pragma once

#include "platform/ParallelTasks.h"

#include <cstddef>
#include <vector>

class TXasObject;

// Work on several spectra at once.
namespace SpectrumTasks {

// The points of the spectra together: the work of a pass over all of them.
template <typename Spectrum> std::size_t Points(const std::vector<Spectrum *> &spectra)
{
    std::size_t points = 0;
    for (const auto *xas : spectra)
        points += xas->PointCount();
    return points;
}

// UpdateFits of every spectrum, with the outcome of fitting them one after the other in the
// given order: when one fails, its error is raised and the spectra after it keep their
// coefficients.
void UpdateFits(const std::vector<TXasObject *> &spectra);

// FitEdge of every spectrum concurrently; raises the first error in the given order.
void FitEdges(const std::vector<TXasObject *> &spectra);

// Computes and stores the value of every point of the spectra up to the first whose values
// fail, ahead of a pass that takes the values spectrum after spectrum: the spectra whose values
// are then current (see ValuesCurrent) can be read from their stored values. Returns the
// failed spectrum and its error, which the pass meets again at its own point.
[[nodiscard]] ParallelTasks::Outcome PrecomputeValues(const std::vector<TXasObject *> &spectra);

} // namespace SpectrumTasks
