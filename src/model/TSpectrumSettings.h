#pragma once

#include <cstdint>
#include <optional>

// Everything that decides a spectrum's values and drawing: the user's settings and the fitted
// coefficients. A spectrum keeps one of these behind its setters (TXasObject::SetSettings); every
// field has its line in SpectrumSettingsTable.
struct TSpectrumSettings
{
    bool Ln = false;     // take the natural logarithm of the ratio
    bool Negate = false; // negate the value, after the logarithm
    // Columns summed into the numerator and the denominator: bit c stands for column c.
    std::uint16_t ZSelected = 0;
    std::uint16_t NSelected = 0;
    bool NormPre = false;  // subtract the pre-edge line
    bool NormPost = false; // divide by the post-edge curve (only together with NormPre)
    // Pre-edge line PreSlope·x + PreIntercept, post-edge curve PostC2·x² + PostC1·x + PostC0.
    long double PreSlope = 0;
    long double PreIntercept = 0;
    long double PostC2 = 0;
    long double PostC1 = 0;
    long double PostC0 = 0;
    // Energy ranges the line and the curve are fitted over.
    long double NormPreRangeA = 0;
    long double NormPreRangeB = 0;
    long double NormPostRangeA = 0;
    long double NormPostRangeB = 0;
    bool PlotNormPre = false;  // draw the pre-edge line
    bool PlotNormPost = false; // draw the post-edge curve
    long double Shift = 0;     // added to every energy
    // The edge-step normalisation instead of the line and the curve above: 0 off, 1 "norm"
    // (the value less the pre-edge line over the edge step), 2 "flat" (norm with the post-edge
    // curve's shape removed above E0). Each parameter absent is chosen by the rules
    // (EdgeNormalisation); the ranges are eV relative to E0.
    std::uint8_t NormMode = 0;
    std::optional<long double> E0;
    std::optional<long double> PreEdge1;
    std::optional<long double> PreEdge2;
    std::optional<long double> NormEdge1;
    std::optional<long double> NormEdge2;
    std::optional<int> NormOrder;

    bool operator==(const TSpectrumSettings &) const = default;
};
