#include "SpectrumTasks.h"

#include "TXasObjList.h"
#include "TXasObject.h"

#include "platform/Exceptions.h"

namespace {

// Runs work on every spectrum concurrently, naming the spectrum in a value error.
ParallelTasks::Outcome OnEverySpectrum(const std::vector<TXasObject *> &spectra,
                                       void (*work)(TXasObject &))
{
    return ParallelTasks::RunToFirstError(
        spectra.size(),
        [&](size_t k) {
            NamingWhere<EMathError>(TXasObjList::SpectrumName(*spectra[k]),
                                    [&] { work(*spectra[k]); });
        },
        SpectrumTasks::Points(spectra));
}

} // namespace

namespace SpectrumTasks {

// The spectra after the first that fails get their settings and coefficients back.
void UpdateFits(const std::vector<TXasObject *> &spectra)
{
    // Copied before the run, since spectra behind the failing one may already have been refitted
    // when the error is known.
    std::vector<TSpectrumSettings> before;
    for (const TXasObject *xas : spectra)
        before.push_back(xas->Settings());
    const ParallelTasks::Outcome outcome =
        OnEverySpectrum(spectra, [](TXasObject &xas) { xas.UpdateFits(); });
    if (!outcome.Failed())
        return;
    // With five spectra and a failure at index 1, spectra 2 to 4 are restored and 0 keeps its new
    // fit. Raising has to wait until this loop is done.
    for (size_t later = outcome.FailedTask + 1; later < spectra.size(); ++later)
        spectra[later]->SetSettings(before[later]);
    outcome.Raise();
}

void FitEdges(const std::vector<TXasObject *> &spectra)
{
    OnEverySpectrum(spectra, [](TXasObject &xas) { xas.FitEdge(); }).Raise();
}

ParallelTasks::Outcome PrecomputeValues(const std::vector<TXasObject *> &spectra)
{
    return OnEverySpectrum(spectra, [](TXasObject &xas) { xas.ComputeValues(); });
}

} // namespace SpectrumTasks
