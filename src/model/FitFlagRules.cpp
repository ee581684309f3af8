/*
 * Keeps four fit flags compatible by letting one change trigger others through Apply, which calls
 * itself until nothing more changes.
 */
#include "FitFlagRules.h"

namespace FitFlagRules {

namespace {

using S = TSpectrumSettings;

constexpr Flag kShownOrder[] = {&S::NormPre, &S::NormPost, &S::PlotNormPre, &S::PlotNormPost};

void Apply(S &settings, Flag flag, bool value)
{
    // An unchanged flag triggers nothing, which ends the recursion.
    if (settings.*flag == value)
        return;
    settings.*flag = value;
    if (flag == &S::NormPre) {
        // Switching the line off also ends the division, which needs it.
        Apply(settings, value ? &S::PlotNormPre : &S::NormPost, false);
    } else if (flag == &S::PlotNormPre && value) {
        Apply(settings, &S::NormPre, false);
    } else if (flag == &S::NormPost && value) {
        Apply(settings, &S::PlotNormPost, false);
        Apply(settings, &S::NormPre, true);
    } else if (flag == &S::PlotNormPost && value) {
        Apply(settings, &S::NormPost, false);
    }
}

} // namespace

TSpectrumSettings Changed(TSpectrumSettings settings, Flag flag, bool value)
{
    Apply(settings, flag, value);
    return settings;
}

TSpectrumSettings Consistent(const TSpectrumSettings &settings)
{
    TSpectrumSettings consistent = settings;
    for (Flag flag : kShownOrder)
        consistent.*flag = false;
    // With all four set, PlotNormPre clears NormPre, which clears NormPost; only the two drawing
    // flags remain.
    for (Flag flag : kShownOrder)
        Apply(consistent, flag, settings.*flag);
    return consistent;
}

} // namespace FitFlagRules
