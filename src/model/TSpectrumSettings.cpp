/*
 * Gathers a spectrum's settings and fitted coefficients into one comparable value.
 */
#include "TSpectrumSettings.h"

#include "TXasObject.h"

TSpectrumSettings TSpectrumSettings::Of(const TXasObject &xas)
{
    // Filled by position: the order must match the field declarations, or neighbours of one type
    // swap silently.
    return {xas.Ln,
            xas.Negate,
            xas.ZSelected,
            xas.NSelected,
            xas.NormPre,
            xas.NormPost,
            xas.PreSlope,
            xas.PreIntercept,
            xas.PostC2,
            xas.PostC1,
            xas.PostC0,
            xas.NormPreRangeA,
            xas.NormPreRangeB,
            xas.NormPostRangeA,
            xas.NormPostRangeB,
            xas.PlotNormPre,
            xas.PlotNormPost,
            xas.Shift};
}
