#pragma once

#include <vector>

class TXasObject;

// "Ausrichten": the shifts that align spectra to a reference spectrum (TAlignmentReference).
namespace SpectrumAlignment {

// For each spectrum the Shift that makes its derivative best match the reference's, at double
// precision as a project keeps it; the reference itself keeps its own. Several spectra at once;
// raises the first spectrum's error in their order.
std::vector<long double> Shifts(const std::vector<TXasObject *> &spectra,
                                const TXasObject &reference);

// Calibration: moves the reference's Shift so that its E0 (as its edge fit finds it, on its
// shifted energies) lies at the energy, and returns what was added, for the spectra aligned to it
// to add as well. E0 is found on a smoothed derivative that does not move exactly with the
// energies, so the shift is corrected up to twice more while that brings E0 nearer.
long double Calibrate(TXasObject &reference, long double energy);

} // namespace SpectrumAlignment
