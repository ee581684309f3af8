#include "SpectrumAlignment.h"

#include "MergedSpectrum.h"
#include "TAlignmentReference.h"
#include "TXasObject.h"

#include "platform/ParallelTasks.h"

namespace SpectrumAlignment {

std::vector<long double> Shifts(const std::vector<TXasObject *> &spectra,
                                const TXasObject &reference)
{
    const TAlignmentReference aligned(MergedSpectrum::PointsOf(reference));
    std::vector<long double> shifts(spectra.size());
    size_t points = 0;
    for (const TXasObject *xas : spectra)
        points += xas->PointCount() * 200;
    ParallelTasks::Run(
        spectra.size(),
        [&](size_t k) {
            const TXasObject &xas = *spectra[k];
            shifts[k] = &xas == &reference
                            ? xas.Settings().Shift
                            : static_cast<double>(aligned.BestShift(MergedSpectrum::PointsOf(
                                  xas, MergedSpectrum::Energies::Unshifted)));
        },
        points);
    return shifts;
}

} // namespace SpectrumAlignment
