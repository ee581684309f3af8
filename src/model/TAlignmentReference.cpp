#include "TAlignmentReference.h"

#include "Derivative.h"

#include "platform/Exceptions.h"
#include "platform/FloatMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

using FloatMath::Divide;
using FloatMath::Finite;

namespace {

// What a sum gives once it exceeds its limit: above every sum that is compared with it.
constexpr long double Exceeded = std::numeric_limits<long double>::max();

// The point of first … last − 1 where the derivative is largest in size, the first of equal ones.
size_t Steepest(const std::vector<long double> &derivative, size_t first, size_t last)
{
    const auto begin = derivative.begin();
    return static_cast<size_t>(
        std::max_element(begin + static_cast<std::ptrdiff_t>(first),
                         begin + static_cast<std::ptrdiff_t>(last),
                         [](long double a, long double b) { return std::fabs(a) < std::fabs(b); }) -
        begin);
}

const TSpectrumPoints &Checked(const TSpectrumPoints &spectrum)
{
    TSpectrumPoints::RequireAscending({&spectrum});
    if (spectrum.Energies.size() < 2)
        throw EOndulisError(spectrum.Name + " hat zum Ausrichten zu wenige Punkte");
    return spectrum;
}

} // namespace

TAlignmentReference::TInterpolatedDerivative::TInterpolatedDerivative(
    const TSpectrumPoints &spectrum)
    : Energies(spectrum.Energies), Values(Derivative::Of(spectrum.Energies, spectrum.Values)),
      m_stretches(Energies.size() - 1)
{
    for (size_t i = 0; i + 1 < Energies.size(); ++i) {
        const long double slope =
            Divide(Finite(Values[i + 1] - Values[i]), Finite(Energies[i + 1] - Energies[i]));
        m_stretches[i] = {Energies[i + 1], Finite(Values[i] - Finite(slope * Energies[i])), slope};
    }
}

// Linear between the points, as intercept + slope · x of each stretch: a point costs one
// comparison, two multiplications and three additions. The walks start at the stretch of the
// first point, the first whose end lies above it (or the last), and find the stretch a walk from
// the spectrum's first point finds.
long double TAlignmentReference::TInterpolatedDerivative::SquaredDistanceUpTo(
    const TInterpolatedDerivative &other, Span span, size_t from, long double shift,
    long double limit) const
{
    const TStretch *begin = m_stretches.data();
    const TStretch *lastStretch = begin + m_stretches.size() - 1;
    const long double *energies = other.Energies.data();
    const long double *values = other.Values.data();
    const long double start = energies[from] + shift;
    const TStretch *at = std::min(
        lastStretch, std::upper_bound(begin, lastStretch, start,
                                      [](long double x, const TStretch &s) { return x < s.end; }));
    // Checked every few points, where the edge's large differences come first.
    constexpr size_t CheckEvery = 8;
    long double sum = 0.0L;
    const TStretch *stretch = at;
    for (size_t j = from; j < span.last; ++j) {
        const long double x = energies[j] + shift;
        while (stretch < lastStretch && stretch->end <= x)
            ++stretch;
        const long double d = values[j] - (stretch->intercept + stretch->slope * x);
        sum += d * d;
        if ((j - from) % CheckEvery == CheckEvery - 1 && sum > limit)
            return Exceeded;
    }
    stretch = at;
    for (size_t j = from; j-- > span.first;) {
        const long double x = energies[j] + shift;
        while (stretch > begin && (stretch - 1)->end > x)
            --stretch;
        const long double d = values[j] - (stretch->intercept + stretch->slope * x);
        sum += d * d;
        if ((from - j) % CheckEvery == 0 && sum > limit)
            return Exceeded;
    }
    return Finite(sum);
}

// The points of `of` that stay within the energies of `within` at every shift up to MaxShift.
TAlignmentReference::Span
TAlignmentReference::TInterpolatedDerivative::Within(const TInterpolatedDerivative &within) const
{
    const auto first =
        std::lower_bound(Energies.begin(), Energies.end(), within.Energies.front() + MaxShift);
    const auto last = std::upper_bound(first, Energies.end(), within.Energies.back() - MaxShift);
    return {size_t(first - Energies.begin()), size_t(last - Energies.begin())};
}

TAlignmentReference::TAlignmentReference(const TSpectrumPoints &reference)
    : m_name(Checked(reference).Name), m_derivative(reference)
{
}

long double TAlignmentReference::BestShift(const TSpectrumPoints &spectrum) const
{
    const TInterpolatedDerivative derivative(Checked(spectrum));
    const Span ownPoints = m_derivative.Within(derivative);
    const Span itsPoints = derivative.Within(m_derivative);
    if (ownPoints.last - ownPoints.first < 3 || itsPoints.last - itsPoints.first < 3)
        throw EOndulisError("Zu wenig gemeinsamer Energiebereich zum Ausrichten von " + m_name +
                            ", " + spectrum.Name);
    // Each sum starts at its spectrum's steepest point, where the large differences are.
    const size_t from = Steepest(m_derivative.Values, ownPoints.first, ownPoints.last);
    const size_t itsFrom = Steepest(derivative.Values, itsPoints.first, itsPoints.last);
    const auto oneWay = [&](long double shift, long double limit) {
        return derivative.SquaredDistanceUpTo(m_derivative, ownPoints, from, -shift, limit);
    };
    // Both ways: each spectrum's points against the other's interpolated derivative, so that
    // neither grid's interpolation favours a side; Exceeded once above limit.
    const auto distance = [&](long double shift, long double limit) {
        const long double first = oneWay(shift, limit);
        if (first > limit)
            return Exceeded;
        const long double second =
            m_derivative.SquaredDistanceUpTo(derivative, itsPoints, itsFrom, shift, limit - first);
        return second == Exceeded ? Exceeded : Finite(first + second);
    };

    // The grid finds the minimum's basin one way, which costs half of both, each sum left as soon
    // as it exceeds the least so far. The shift that puts the steepest points onto each other
    // first, so that the least is small at once; the lowest of equal sums wins, as in one pass
    // upwards.
    const int steps = static_cast<int>(2.0L * MaxShift / CoarseStep + 0.5L);
    long double best = 0.0L;
    long double least = Exceeded;
    const auto consider = [&](int m) {
        const long double shift = -MaxShift + m * CoarseStep;
        const long double d = oneWay(shift, least);
        if (d < least || (d == least && shift < best)) {
            least = d;
            best = shift;
        }
    };
    const long double guess = m_derivative.Energies[from] - derivative.Energies[itsFrom];
    const int first = static_cast<int>(
        std::clamp(std::nearbyint((guess + MaxShift) / CoarseStep), 0.0L, (long double)steps));
    consider(first);
    for (int m = 0; m <= steps; ++m)
        if (m != first)
            consider(m);
    // Golden section search between the grid's neighbours of the best shift.
    const long double ratio = 0.6180339887498948482045868343656381L;
    long double a = std::max(-MaxShift, best - CoarseStep);
    long double b = std::min(MaxShift, best + CoarseStep);
    long double c = b - ratio * (b - a);
    long double e = a + ratio * (b - a);
    // A new point's sum may stop above the other's: then the bracket drops it at once.
    long double dc = distance(c, Exceeded);
    long double de = distance(e, dc);
    while (b - a > Resolution) {
        if (dc <= de) {
            b = e;
            e = c;
            de = dc;
            c = b - ratio * (b - a);
            dc = distance(c, de);
        } else {
            a = c;
            c = e;
            dc = de;
            e = a + ratio * (b - a);
            de = distance(e, dc);
        }
    }
    return (a + b) / 2.0L;
}
