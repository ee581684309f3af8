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

} // namespace SpectrumAlignment
