#pragma once

#include "TSpectrumPoints.h"

#include <string>
#include <vector>

// The reference of "Ausrichten": a spectrum whose derivative (Derivative::Of) others are shifted
// to match. The shift s of a spectrum (derivative d at energies e_i) minimises the sum of squares
//   Σ_j (D(E_j) − d(E_j − s))² + Σ_i (d(e_i) − D(e_i + s))²
// of the reference's derivative D at its energies E_j and the spectrum's at its own, each side
// interpolated linearly at the other's points: both ways, so that neither grid's interpolation
// pulls the shift. The sums run over the points that every shift within ±MaxShift keeps inside
// the other's energies: a fixed set, so that no shift wins by leaving the edge out of the
// comparison. The minimum's basin is found on a grid of CoarseStep by the first sum alone, the
// minimum of both then by golden section search between the best grid shift's neighbours down to
// Resolution.
class TAlignmentReference
{
public:
    static constexpr long double MaxShift = 20.0L;
    static constexpr long double CoarseStep = 0.2L;
    static constexpr long double Resolution = 0.0005L;

    // Energies with the reference's shift. Raises when they do not ascend.
    explicit TAlignmentReference(const TSpectrumPoints &reference);

    // The shift to give the spectrum, whose energies are given without a shift. Raises when its
    // energies do not ascend, or when too few reference points lie within its range.
    long double BestShift(const TSpectrumPoints &spectrum) const;

private:
    // Points first … last − 1.
    struct Span
    {
        size_t first = 0;
        size_t last = 0;
    };

    // A spectrum's derivative, linear between its points.
    class TInterpolatedDerivative
    {
    public:
        explicit TInterpolatedDerivative(const TSpectrumPoints &spectrum);
        // Σ (other's derivative at its point j − this one's at that point's energy + shift)²
        // over the span of other's points, which lie within this one's energies, added from
        // point `from` upwards and then downwards from it; the largest number as soon as a
        // partial sum exceeds limit, so that a shift that cannot win is left early.
        long double SquaredDistanceUpTo(const TInterpolatedDerivative &other, Span span,
                                        size_t from, long double shift, long double limit) const;
        // This one's points that every shift up to MaxShift keeps within the other's energies.
        Span Within(const TInterpolatedDerivative &other) const;

        std::vector<long double> Energies;
        std::vector<long double> Values;

    private:
        // The line between points i and i + 1, up to the energy of point i + 1.
        struct TStretch
        {
            long double end;
            long double intercept;
            long double slope;
        };
        std::vector<TStretch> m_stretches;
    };

    std::string m_name;
    TInterpolatedDerivative m_derivative;
};
