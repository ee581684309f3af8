#pragma once

#include "EdgePoints.h"
#include "ScaledPolynomial.h"

#include <optional>

// The edge-step normalisation as the XAS community computes it: a pre-edge line, a post-edge
// polynomial fitted to the values less that line, the edge step between the two at E0, and
// from them "norm" and "flat".

// The user's choices; an absent one is chosen by the rules. Ranges are eV relative to E0.
struct EdgeParameters
{
    std::optional<long double> E0;
    std::optional<long double> PreEdge1, PreEdge2;
    std::optional<long double> NormEdge1, NormEdge2;
    std::optional<int> NormOrder;

    bool operator==(const EdgeParameters &) const = default;
};

// What the rules chose and fitted: the values used after defaults and clips.
struct EdgeResult
{
    long double E0 = 0;
    long double EdgeStep = 1;
    long double PreEdge1 = 0, PreEdge2 = 0, NormEdge1 = 0, NormEdge2 = 0;
    int NormOrder = 0;
    ScaledPolynomial PreEdge;  // the pre-edge line in the energy
    ScaledPolynomial PostEdge; // fitted to the values less the pre-edge line
    long double FlatFrom = 0;  // the energy of the point nearest E0: flat starts there
    long double StepSign = 1;  // the post-edge curve less the line, over the step, at that point

    long double PreEdgeLine(long double energy) const { return PreEdge(energy); }
    long double PostEdgeCurve(long double energy) const;
    long double Norm(long double energy, long double value) const;
    long double Flat(long double energy, long double value) const;

    bool operator==(const EdgeResult &) const = default;
};

namespace EdgeNormalisation {

// Needs at least three points; fewer raise "Ungültige Gleitkommaoperation".
EdgeResult Normalise(const EdgePoints &points, const EdgeParameters &parameters);

// x rounded to a multiple of `unit`, halves to even, in double precision.
long double RoundTo(double x, double unit);

} // namespace EdgeNormalisation
