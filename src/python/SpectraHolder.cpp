/*
 * Keeps fits current by comparing each spectrum's settings with those noted at its last fit.
 */
#include "SpectraHolder.h"

#include "model/MergedSpectrum.h"
#include "model/SpectrumTasks.h"
#include "platform/Exceptions.h"

void TSpectraHolder::Fit(const std::vector<TXasObject *> &spectra)
{
    // Settings are noted only after fitting succeeds, so a failed fit is not recorded as current.
    SpectrumTasks::UpdateFits(spectra);
    for (const TXasObject *xas : spectra)
        FittedUnder[xas] = xas->Settings();
}

void TSpectraHolder::FitIfChanged(TXasObject &xas)
{
    const auto fitted = FittedUnder.find(&xas);
    if (fitted != FittedUnder.end() && fitted->second == xas.Settings())
        return;
    NamingWhere<EMathError>(TXasObjList::SpectrumName(xas), [&] { Fit({&xas}); });
}

// A merge's points change with its members' settings, so its fit is never taken as current.
void TSpectraHolder::RecomputeMerges()
{
    MergedSpectrum::RecomputeAll(List.Spectra());
    // Without its entry, a merge is fitted again at the next FitIfChanged.
    for (const TXasObject *xas : List.Spectra())
        if (!xas->MergeMembers.empty())
            FittedUnder.erase(xas);
}
