#include "SpectrumAlignment.h"

#include "MergedSpectrum.h"
#include "TAlignmentReference.h"
#include "TXasObject.h"

#include "platform/FloatMath.h"
#include "platform/ParallelTasks.h"

#include <cmath>

namespace SpectrumAlignment {

std::vector<long double> Shifts(const std::vector<TXasObject *> &spectra,
                                const TXasObject &reference)
{
    const TAlignmentReference aligned(MergedSpectrum::PointsOf(reference));
    std::vector<long double> shifts(spectra.size());
    // A spectrum's shift costs a sum over its points at each shift of the grid and the search.
    const size_t sumsPerSpectrum = static_cast<size_t>(
        2.0L * TAlignmentReference::MaxShift / TAlignmentReference::CoarseStep + 20.0L);
    size_t points = 0;
    for (const TXasObject *xas : spectra)
        points += xas->PointCount() * sumsPerSpectrum;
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

namespace {

long double E0Of(TXasObject &reference)
{
    reference.FitEdge();
    return reference.Edge().E0;
}

} // namespace

long double Calibrate(TXasObject &reference, long double energy)
{
    const long double own = reference.Settings().Shift;
    long double miss = FloatMath::Finite(energy - E0Of(reference));
    for (int step = 0; step < 3 && miss != 0.0L; ++step) {
        const long double before = reference.Settings().Shift;
        reference.Set(&TSpectrumSettings::Shift, static_cast<double>(before + miss));
        const long double nowMissing = FloatMath::Finite(energy - E0Of(reference));
        if (std::fabs(nowMissing) >= std::fabs(miss)) {
            reference.Set(&TSpectrumSettings::Shift, before);
            break;
        }
        miss = nowMissing;
    }
    return reference.Settings().Shift - own;
}

} // namespace SpectrumAlignment
