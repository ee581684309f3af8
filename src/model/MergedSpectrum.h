#pragma once

#include "TSpectrumPoints.h"
#include "TXasData.h"
#include "TXasObject.h"

#include <memory>
#include <vector>

// "Mitteln": a spectrum derived from others, the mean of their values before normalisation
// (SpectrumMerge) in the columns energy, "mittel" and "streuung".
namespace MergedSpectrum {

// The spectrum's points: energies with or without its shift, values before normalisation.
enum class Energies { Shifted, Unshifted };
TSpectrumPoints PointsOf(const TXasObject &xas, Energies energies = Energies::Shifted);

// The merge's table from the members as they are now.
std::unique_ptr<TXasData> Table(const std::vector<TXasObject *> &members);

// A new spectrum, the merge of the members: "mittel" as numerator, selected for plotting.
std::unique_ptr<TXasObject> Create(const std::vector<TXasObject *> &members);

// Computes the merge's table again from its members, whose settings may have changed.
void Recompute(TXasObject &merge);
// Every merge among the spectra, each after the merges among its members.
void RecomputeAll(const std::vector<TXasObject *> &spectra);

} // namespace MergedSpectrum
