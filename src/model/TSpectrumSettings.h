#pragma once

#include <cstdint>

class TXasObject;

// Everything that decides a spectrum's values and drawing: its settings and fitted coefficients.
// A zoom reuses the values that a render stored only while these are unchanged.
struct TSpectrumSettings
{
    bool Ln = false;
    bool Negate = false;
    std::uint16_t ZSelected = 0;
    std::uint16_t NSelected = 0;
    bool NormPre = false;
    bool NormPost = false;
    long double PreSlope = 0;
    long double PreIntercept = 0;
    long double PostC2 = 0;
    long double PostC1 = 0;
    long double PostC0 = 0;
    long double NormPreRangeA = 0;
    long double NormPreRangeB = 0;
    long double NormPostRangeA = 0;
    long double NormPostRangeB = 0;
    bool PlotNormPre = false;
    bool PlotNormPost = false;
    long double Shift = 0;

    static TSpectrumSettings Of(const TXasObject &xas);
    bool operator==(const TSpectrumSettings &) const = default;
};
