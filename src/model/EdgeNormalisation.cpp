/*
 * Turns prepared points into an edge step and the two curves it comes from. Normalise passes one
 * EdgeResult through steps that feed one another: E0, the pre-edge window and its line, then the
 * post-edge window, whose polynomial is fitted to what the line leaves over. The order therefore
 * matters. Afterwards the methods of EdgeResult work from the stored polynomials alone and need no
 * points.
 */
#include "EdgeNormalisation.h"

#include "EdgeEnergy.h"

#include "platform/FloatMath.h"

#include <algorithm>
#include <cmath>

using FloatMath::Finite;

long double EdgeResult::PostEdgeCurve(long double energy) const
{
    return Finite(PreEdge(energy) + PostEdge(energy));
}

long double EdgeResult::Norm(long double energy, long double value) const
{
    return Finite(Finite(value - PreEdge(energy)) / EdgeStep);
}

long double EdgeResult::Flat(long double energy, long double value) const
{
    const long double norm = Norm(energy, value);
    if (energy < FlatFrom)
        return norm;
    // At FlatFrom the quotient equals StepSign, so flat meets norm there without a jump. With a
    // step of -0.5 (EdgeStep 0.5, StepSign -1), a value 0.6 below the line where PostEdge is -0.6
    // gives norm -1.2 and flat -1.2 + 1.2 - 1 = -1.
    return Finite(norm - Finite(PostEdge(energy) / EdgeStep) + StepSign);
}

namespace EdgeNormalisation {

namespace {

// A view of the points from first up to but not including last; nothing is copied, so v must
// outlive it.
std::span<const long double> Part(const EdgePoints::Numbers &v, std::size_t first, std::size_t last)
{
    return std::span<const long double>(v.data() + first, last - first);
}

// A distance that is rounded to a default range: in double precision as the peers compute
// it, so that a distance falling on a half rounds the same way.
double Difference(long double a, long double b)
{
    return static_cast<double>(a) - static_cast<double>(b);
}

long double GivenOrFoundE0(const EdgePoints &points, std::optional<long double> given)
{
    const auto &e = points.energies;
    const auto inside = [](long double x, long double low, long double high) {
        const double d = static_cast<double>(x);
        return d >= static_cast<double>(low) && d <= static_cast<double>(high);
    };
    // A given E0 counts only from the second to the second last energy, both included; outside
    // that it is ignored and searched for. It may lie between two measured energies, which a found
    // one never does.
    if (given && inside(*given, e[1], e[e.size() - 2]))
        return *given;
    return EdgeEnergy::Find(points);
}

void ChoosePreEdgeRange(const EdgePoints &points, const EdgeParameters &given, std::size_t ie0,
                        EdgeResult &r)
{
    const auto &e = points.energies;
    long double pre1 =
        given.PreEdge1 ? *given.PreEdge1 : RoundTo(Difference(e[1], r.E0), ie0 <= 20 ? 2 : 5);
    // Clipped to the first point before pre2 is derived, so the default pre2 is half of the
    // clipped value: with E0 7112 and e[1] 6912.3, -199.7 rounds to -200 and pre2 becomes -100.
    pre1 = std::max(pre1, e[0] - r.E0);
    long double pre2 = given.PreEdge2 ? *given.PreEdge2 : pre1 / 2;
    if (pre1 > pre2)
        std::swap(pre1, pre2);
    r.PreEdge1 = pre1;
    r.PreEdge2 = pre2;
}

// A line over the pre-edge window, or the mean there when it holds fewer than three points.
void FitPreEdge(const EdgePoints &points, EdgeResult &r)
{
    std::size_t p1 = points.IndexOf(EdgePoints::Bound(r.E0, r.PreEdge1));
    std::size_t p2 = points.Nearest(EdgePoints::Bound(r.E0, r.PreEdge2));
    if (points.IndexOf(EdgePoints::Bound(r.E0, r.PreEdge2)) < p1 + 3) {
        // p2 is an exclusive end, so the point nearest PreEdge2 is itself left out; the mean still
        // needs one point, which the maximum ensures.
        p2 = std::max(p2, p1 + 1);
        r.PreEdge =
            ScaledPolynomial::Fit(Part(points.energies, p1, p2), Part(points.values, p1, p2), 0);
        return;
    }
    if (p2 < p1 + 2)
        p2 = std::min(points.Count(), p1 + 2);
    r.PreEdge =
        ScaledPolynomial::Fit(Part(points.energies, p1, p2), Part(points.values, p1, p2), 1);
}

void ChooseNormRange(const EdgePoints &points, const EdgeParameters &given, EdgeResult &r)
{
    const long double toEnd = points.energies[points.Count() - 1] - r.E0;
    long double norm2 = given.NormEdge2
                            ? *given.NormEdge2
                            : RoundTo(Difference(points.energies[points.Count() - 1], r.E0), 5);
    // A negative end, given or rounded, means the whole rest of the scan.
    if (norm2 < 0)
        norm2 = toEnd;
    norm2 = std::min(norm2, toEnd);
    // By default a third of norm2 in multiples of 5, at most 25: norm2 50 gives 50 / 15 = 3.3, so
    // 15, while 200 gives 65 and is cut to 25.
    long double norm1 =
        given.NormEdge1 ? *given.NormEdge1 : std::min(25.0L, 5 * std::nearbyint(norm2 / 15));
    if (norm1 > norm2)
        std::swap(norm1, norm2);
    // After the swap, so that the window spans at least 2 eV whichever way round the ends were
    // given.
    norm1 = std::min(norm1, norm2 - 2);
    int order = 2;
    if (given.NormOrder)
        order = *given.NormOrder;
    else if (norm2 - norm1 < 30)
        order = 0;
    else if (norm2 - norm1 < 300)
        order = 1;
    r.NormEdge1 = norm1;
    r.NormEdge2 = norm2;
    r.NormOrder = std::clamp(order, 0, ScaledPolynomial::MaxOrder);
}

// The post-edge polynomial fitted to the values less the pre-edge line; a short window lowers
// the order, which the result reports.
void FitPostEdge(const EdgePoints &points, EdgeResult &r)
{
    // The subtraction is unsigned and relies on the three points that Normalise demands.
    std::size_t p1 =
        std::min(points.IndexOf(EdgePoints::Bound(r.E0, r.NormEdge1)), points.Count() - 3);
    const std::size_t p2 = points.Nearest(EdgePoints::Bound(r.E0, r.NormEdge2));
    if (p2 < p1 + 2) {
        // Too few points for a slope: the window grows downwards and a constant is fitted. Of 10
        // points, p1 7 and p2 8 become the points 5, 6 and 7.
        p1 = p1 >= 2 ? p1 - 2 : 0;
        r.NormOrder = 0;
    } else if (p2 < p1 + 5) {
        r.NormOrder = std::min(1, r.NormOrder);
    }
    const std::size_t last = std::max(p2, p1 + 1);
    EdgePoints::Numbers lessLine(last - p1);
    for (std::size_t i = p1; i < last; ++i)
        lessLine[i - p1] = Finite(points.values[i] - r.PreEdge(points.energies[i]));
    r.PostEdge = ScaledPolynomial::Fit(Part(points.energies, p1, last), lessLine, r.NormOrder);
}

} // namespace

long double RoundTo(double x, double unit)
{
    return unit * std::nearbyint(x / unit);
}

EdgeResult Normalise(const EdgePoints &points, const EdgeParameters &parameters)
{
    if (points.Count() < 3)
        FloatMath::Raise<EInvalidOp>();
    EdgeResult r;
    r.E0 = GivenOrFoundE0(points, parameters.E0);
    const std::size_t ie0 = points.Nearest(static_cast<double>(r.E0));
    ChoosePreEdgeRange(points, parameters, ie0, r);
    FitPreEdge(points, r);
    ChooseNormRange(points, parameters, r);
    FitPostEdge(points, r);
    r.FlatFrom = points.energies[ie0];
    const long double step = r.PostEdge(r.FlatFrom);
    // The step is kept positive and above zero because Norm and Flat divide by it; its direction
    // survives in StepSign.
    r.EdgeStep = std::max(std::fabs(step), 1e-12L);
    r.StepSign = step / r.EdgeStep;
    return r;
}

} // namespace EdgeNormalisation
