#pragma once

#include <vector>

class TXasObject;

// Work on several spectra at once.
namespace SpectrumTasks {

// Whether the spectra together have points enough to pay for starting a thread.
bool WorthHelpers(const std::vector<TXasObject *> &spectra);

// UpdateFits of every spectrum, with the outcome of fitting them one after the other in the
// given order: when one fails, its error is raised and the spectra after it keep their
// coefficients.
void UpdateFits(const std::vector<TXasObject *> &spectra);

// Computes and stores the value of every point of every spectrum, ahead of a pass that takes
// the values spectrum after spectrum: the spectra whose values are then current (see
// ValuesCurrent) can be read from their stored values. A spectrum whose values fail is
// left to that pass, which meets the error at its own point; nothing is raised here.
void PrecomputeValues(const std::vector<TXasObject *> &spectra);

} // namespace SpectrumTasks
