#pragma once

#include "TSpectrumSettings.h"

// Which fit flags go together when the user changes one: the pre-edge line is either subtracted
// or drawn, the post-edge curve is either divided by or drawn, and dividing needs the line
// subtracted. A spectrum computes every combination as it stands; the rules apply where settings
// come in from the user: a change in the main window, and a project read from a file (which an
// edit by hand may have given any combination), so that every program draws a project alike.
namespace FitFlagRules {

using Flag = bool TSpectrumSettings::*;

// The settings with flag set to value; a flag that changes makes the others follow, each change
// in turn, so the flag set last wins (checking "draw the line" stops subtracting it).
TSpectrumSettings Changed(TSpectrumSettings settings, Flag flag, bool value);

// The settings with their fit flags following the rules: from none, NormPre, NormPost,
// PlotNormPre and PlotNormPost set in turn, as the main window shows a spectrum. A combination
// that keeps the rules stays as it is; in the others the drawing flags win.
TSpectrumSettings Consistent(const TSpectrumSettings &settings);

} // namespace FitFlagRules
