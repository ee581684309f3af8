/*
 * Gathers the selected spectra, has their shifts against the reference computed, adds the
 * calibration if asked for and writes the results back last. The three lists run in parallel:
 * entry k of each belongs to the same spectrum.
 */
#include "ListAlignment.h"

#include "SpectrumAlignment.h"
#include "TXasObjList.h"

namespace ListAlignment {

std::vector<TAligned> AlignSelected(TXasObjList &list, long long reference,
                                    std::optional<long double> calibrateTo)
{
    // Fetched first, so a reference outside the list raises before any spectrum is changed.
    TXasObject &referenceSpectrum = list.Xas(reference);
    std::vector<TXasObject *> selected;
    std::vector<int> indices;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Xas(i).Selected()) {
            selected.push_back(&list.Xas(i));
            indices.push_back(i);
        }
    std::vector<long double> shifts = SpectrumAlignment::Shifts(selected, referenceSpectrum);
    // Calibrated, the reference moves too, also when it is not among the selected.
    if (calibrateTo) {
        const long double calibration =
            SpectrumAlignment::Calibrate(referenceSpectrum, *calibrateTo);
        // With a calibration of 0.5, a shift of 1.25 becomes 1.75. The reference instead takes the
        // Shift it has after Calibrate, so the amount is not added to it twice.
        for (size_t k = 0; k < selected.size(); ++k)
            shifts[k] = selected[k] == &referenceSpectrum
                            ? referenceSpectrum.Settings().Shift
                            : static_cast<double>(shifts[k] + calibration);
    }
    std::vector<TAligned> aligned;
    for (size_t k = 0; k < selected.size(); ++k) {
        selected[k]->Set(&TSpectrumSettings::Shift, shifts[k]);
        aligned.push_back({indices[k], shifts[k]});
    }
    return aligned;
}

} // namespace ListAlignment
