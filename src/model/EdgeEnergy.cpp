#include "EdgeEnergy.h"

#include "platform/LargeArray.h"
#include "platform/ParallelTasks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace EdgeEnergy {

namespace {

constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

// As EdgePoints::RaiseRepeats, in the search's precision.
void RaiseRepeats(std::vector<double> &energies)
{
    const double step = static_cast<double>(EdgePoints::RepeatStep);
    double previous = 0.0, previousRaise = 0.0;
    for (std::size_t i = 0; i < energies.size(); ++i) {
        const double measured = energies[i];
        const double raise =
            i > 0 && std::fabs(measured - previous) < step ? previousRaise + step : 0.0;
        energies[i] = measured + raise;
        previous = measured;
        previousRaise = raise;
    }
}

// (v[i+1] − v[i−1]) / (E[i+1] − E[i−1]) inside, one-sided at the ends, for i = 0 … n − 1 (n ≥ 2),
// in parallel stretches for a long run; a repeated energy gives an infinity or NaN, which the
// search turns into −1.
template <typename Energy, typename Value>
LargeArray<double> DerivativeOf(std::size_t n, Energy e, Value v)
{
    LargeArray<double> d(n);
    const auto finiteOr = [](double slope) { return std::isfinite(slope) ? slope : -1.0; };
    d[0] = finiteOr((v(1) - v(0)) / (e(1) - e(0)));
    d[n - 1] = finiteOr((v(n - 1) - v(n - 2)) / (e(n - 1) - e(n - 2)));
    // Inside, each stretch keeps its last two points' numbers as it goes.
    ParallelTasks::ForEachStretch(n - 2, [&](std::size_t from, std::size_t to) {
        double ePrevious = e(from), vPrevious = v(from);
        double eHere = e(from + 1), vHere = v(from + 1);
        for (std::size_t i = from + 1; i < to + 1; ++i) {
            const double eNext = e(i + 1), vNext = v(i + 1);
            d[i] = finiteOr((vNext - vPrevious) / (eNext - ePrevious));
            ePrevious = eHere;
            vPrevious = vHere;
            eHere = eNext;
            vHere = vNext;
        }
    });
    return d;
}

// The derivative scaled to 0 … 1 by the minimum and the range of its interior, which keeps a
// glitch at either end from setting the scale.
void ScaleToInterior(std::span<double> d, std::size_t margin)
{
    auto first = d.begin(), last = d.end();
    if (d.size() > 2 * margin) {
        first += static_cast<std::ptrdiff_t>(margin);
        last -= static_cast<std::ptrdiff_t>(margin);
    }
    const auto [low, high] = std::minmax_element(first, last);
    const double minimum = *low;
    const double range = std::max(*high - *low, 1e-10);
    ParallelTasks::ForEachStretch(d.size(), [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            d[i] = (d[i] - minimum) / range;
    });
}

// body(k, first, last) on the stretches of 0 … count − 1, in parallel for a long run.
template <typename Body> void OnStretches(std::size_t count, Body body)
{
    const std::size_t parts = ParallelTasks::StretchCount(count);
    ParallelTasks::Run(
        parts, [&](std::size_t k) { body(k, count * k / parts, count * (k + 1) / parts); }, count);
}

std::size_t CountAbove(std::span<const double> d, double threshold)
{
    std::vector<std::size_t> counts(ParallelTasks::StretchCount(d.size()));
    OnStretches(d.size(), [&](std::size_t k, std::size_t first, std::size_t last) {
        counts[k] =
            static_cast<std::size_t>(std::count_if(d.begin() + static_cast<std::ptrdiff_t>(first),
                                                   d.begin() + static_cast<std::ptrdiff_t>(last),
                                                   [&](double v) { return v > threshold; }));
    });
    std::size_t count = 0;
    for (std::size_t c : counts)
        count += c;
    return count;
}

// The points are those above a threshold that starts at 0.6 (0.3 for short runs) and is halved
// at most twice while fewer than three, or exactly three, points pass; every point (a threshold
// of −∞) when still too few.
double CandidateThreshold(std::span<const double> d)
{
    double threshold = d.size() > 20 ? 0.6 : 0.3;
    std::size_t count = CountAbove(d, threshold);
    if (count < 3)
        for (int halving = 0; halving < 2 && count <= 3; ++halving) {
            threshold *= 0.5;
            count = CountAbove(d, threshold);
        }
    return count >= 3 ? threshold : -std::numeric_limits<double>::infinity();
}

// The steepest candidate whose two neighbours are candidates too, away from the ends; the
// lowest such index on a tie, 0 when there is none (the scan starts from a best of 0 and takes
// only a strictly greater one). Each stretch finds its own, and the stretches' are taken in
// order by the same rule.
std::size_t Winner(std::span<const double> d, double threshold, std::size_t margin)
{
    const std::size_t n = d.size();
    const std::size_t first = std::max<std::size_t>(margin, 1);
    if (n < 2 || n - 1 <= first || n < first + margin)
        return 0;
    const std::size_t end = std::min(n - 1, n - margin + 1); // one past the last eligible
    if (end <= first)
        return 0;
    const auto candidate = [&](std::size_t i) { return d[i] > threshold; };
    struct Best
    {
        std::size_t index = 0;
        double value = 0.0;
    };
    std::vector<Best> bests(ParallelTasks::StretchCount(end - first));
    OnStretches(end - first, [&](std::size_t k, std::size_t from, std::size_t to) {
        Best best;
        for (std::size_t i = first + from; i < first + to; ++i)
            if (d[i] > best.value && candidate(i) && candidate(i - 1) && candidate(i + 1))
                best = {i, d[i]};
        bests[k] = best;
    });
    Best best;
    for (const Best &b : bests)
        if (b.value > best.value)
            best = b;
    return best.index;
}

double Clipped(double v)
{
    if (std::isnan(v))
        return 1.0;
    return std::clamp(v, 0.01, 1.0);
}

// Linear interpolation in ascending xp, holding the end values beyond them.
double Interpolated(std::span<const double> xp, std::span<const double> fp, double x)
{
    if (x <= xp.front())
        return fp.front();
    if (x >= xp.back())
        return fp.back();
    const std::size_t j =
        static_cast<std::size_t>(std::upper_bound(xp.begin(), xp.end(), x) - xp.begin()) - 1;
    const double slope = (fp[j + 1] - fp[j]) / (xp[j + 1] - xp[j]);
    return slope * (x - xp[j]) + fp[j];
}

using Quad = double __attribute__((vector_size(32)));

// Σ w[j] y[j] for j = 0 … 2n − 1 of a window symmetric about n − 1 (w[j] = w[2n − 2 − j]):
// each pair of values is summed before its weight is applied, four lanes at a time.
[[gnu::always_inline]] inline double SymmetricDotOf(const double *w, const double *y, std::size_t n)
{
    const std::size_t pairs = n - 1; // j = 0 … n − 2 with 2n − 2 − j
    Quad s0{}, s1{};
    std::size_t j = 0;
    for (; j + 8 <= pairs; j += 8) {
        Quad w0, w1, f0, f1, b0, b1;
        __builtin_memcpy(&w0, w + j, sizeof w0);
        __builtin_memcpy(&w1, w + j + 4, sizeof w1);
        __builtin_memcpy(&f0, y + j, sizeof f0);
        __builtin_memcpy(&f1, y + j + 4, sizeof f1);
        __builtin_memcpy(&b0, y + (2 * n - 5 - j), sizeof b0);
        __builtin_memcpy(&b1, y + (2 * n - 9 - j), sizeof b1);
        s0 += w0 * (f0 + __builtin_shufflevector(b0, b0, 3, 2, 1, 0));
        s1 += w1 * (f1 + __builtin_shufflevector(b1, b1, 3, 2, 1, 0));
    }
    const Quad s = s0 + s1;
    double sum = (s[0] + s[1]) + (s[2] + s[3]);
    for (; j < pairs; ++j)
        sum += w[j] * (y[j] + y[2 * n - 2 - j]);
    return sum + w[n - 1] * y[n - 1] + w[2 * n - 1] * y[2 * n - 1];
}

// The same with the vector unit's wide registers, for a processor that has them. Chosen when
// called, not by the loader: a loader-chosen version runs before the sanitizers' start-up.
[[gnu::target("avx2")]] double SymmetricDotWide(const double *w, const double *y, std::size_t n)
{
    return SymmetricDotOf(w, y, n);
}

double SymmetricDot(const double *w, const double *y, std::size_t n)
{
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide ? SymmetricDotWide(w, y, n) : SymmetricDotOf(w, y, n);
}

// The grid values mirrored at both ends and convolved with the normalised Lorentzian, computed
// only at the grid points the energies are read back from (the grid's square in products: the
// most costly step of the edge-step normalisation).
class MirroredConvolution
{
public:
    explicit MirroredConvolution(const std::vector<double> &grid)
    {
        const std::size_t n = grid.size();
        // y[n−1] … y[1], y[0] … y[n−1], y[n−1] … y[0]
        m_padded.reserve(3 * n - 1);
        for (std::size_t j = n - 1; j > 0; --j)
            m_padded.push_back(grid[j]);
        m_padded.insert(m_padded.end(), grid.begin(), grid.end());
        m_padded.insert(m_padded.end(), grid.rbegin(), grid.rend());
        // The window 1 / (1 + (m − n)²) for m = 0 … 2n − 1, reversed, so that each result is a
        // dot product with a run of the padded values.
        m_window.resize(2 * n);
        double sum = 0.0;
        for (std::size_t m = 0; m < 2 * n; ++m) {
            const double offset = static_cast<double>(m) - static_cast<double>(n);
            m_window[2 * n - 1 - m] = 1.0 / (1.0 + offset * offset);
            sum += m_window[2 * n - 1 - m];
        }
        for (double &w : m_window)
            w /= sum;
        m_result.assign(n, NotANumber);
    }

    double At(std::size_t k)
    {
        if (std::isnan(m_result[k]))
            m_result[k] = SymmetricDot(m_window.data(), m_padded.data() + k, m_window.size() / 2);
        return m_result[k];
    }

private:
    std::vector<double> m_padded;
    std::vector<double> m_window;
    std::vector<double> m_result;
};

} // namespace

std::vector<double> Smoothed(std::span<const double> x, std::span<const double> y, double step)
{
    const double xmin = step * std::trunc((x.front() - 5 * step) / step);
    const double xmax = step * std::trunc((x.back() + 5 * step) / step);
    const double gridPoints = 1 + std::trunc(std::fabs(xmax - xmin + 0.1 * step) / step);
    const std::size_t npts =
        static_cast<std::size_t>(std::min(gridPoints, 50.0 * static_cast<double>(x.size())));
    std::vector<double> grid(npts), gridValues(npts);
    const double spacing = npts > 1 ? (xmax - xmin) / static_cast<double>(npts - 1) : 0;
    for (std::size_t k = 0; k < npts; ++k)
        grid[k] = static_cast<double>(k) * spacing + xmin;
    grid.back() = npts > 1 ? xmax : xmin;
    for (std::size_t k = 0; k < npts; ++k)
        gridValues[k] = Interpolated(x, y, grid[k]);

    MirroredConvolution convolution(gridValues);
    std::vector<double> result(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i] <= grid.front()) {
            result[i] = convolution.At(0);
        } else if (x[i] >= grid.back()) {
            result[i] = convolution.At(npts - 1);
        } else {
            const std::size_t j =
                static_cast<std::size_t>(std::upper_bound(grid.begin(), grid.end(), x[i]) -
                                         grid.begin()) -
                1;
            const double low = convolution.At(j), high = convolution.At(j + 1);
            result[i] = (high - low) / (grid[j + 1] - grid[j]) * (x[i] - grid[j]) + low;
        }
    }
    return result;
}

// The `wanted` smallest steps between the points skip … n − skip − 1, in order, for a long scan:
// a threshold from every 64th step keeps only the few steps below it (exactly those smallest when
// at least `wanted` lie at or below it), and only when too few do, all steps are selected from.
template <typename Energy>
std::vector<double> SmallestSteps(std::size_t n, std::size_t skip, std::size_t wanted,
                                  Energy energy)
{
    const auto stepAt = [&](std::size_t i) { return energy(i) - energy(i - 1); };
    std::vector<double> sample;
    for (std::size_t i = skip + 1; i < n - skip; i += 64)
        sample.push_back(stepAt(i));
    const std::size_t steps = n - 2 * skip - 1;
    const std::size_t rank = std::min(sample.size() - 1, 2 * wanted * sample.size() / steps + 1);
    std::nth_element(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(rank),
                     sample.end());
    const double threshold = sample[rank];
    // Steps equal to the threshold are counted, not kept: any of them serves as well.
    std::vector<double> kept;
    std::size_t atThreshold = 0;
    for (std::size_t i = skip + 1; i < n - skip; ++i) {
        const double step = stepAt(i);
        if (step < threshold)
            kept.push_back(step);
        else if (step == threshold)
            ++atThreshold;
    }
    if (kept.size() < wanted && kept.size() + atThreshold >= wanted)
        kept.resize(wanted, threshold);
    if (kept.size() < wanted) {
        kept.clear();
        for (std::size_t i = skip + 1; i < n - skip; ++i)
            kept.push_back(stepAt(i));
    }
    const auto end = kept.begin() + static_cast<std::ptrdiff_t>(wanted);
    std::nth_element(kept.begin(), end - 1, kept.end());
    std::sort(kept.begin(), end);
    kept.resize(wanted);
    return kept;
}

template <typename Energy> double TypicalStepOf(std::size_t n, Energy energy)
{
    const std::size_t skip = n / 100;
    if (skip == 0 || n <= 2 * skip + 1)
        return NotANumber;
    // The smallest `wanted` steps in order, of those between the points skip … n − skip − 1:
    // kept sorted while few are wanted, else selected from all of them.
    const std::size_t steps = n - 2 * skip - 1;
    const std::size_t wanted = std::min(skip + 10, steps);
    std::vector<double> smallest;
    if (wanted <= 64) {
        smallest.reserve(wanted + 1);
        for (std::size_t i = skip + 1; i < n - skip; ++i) {
            const double step = energy(i) - energy(i - 1);
            if (smallest.size() == wanted && !(step < smallest.back()))
                continue;
            smallest.insert(std::upper_bound(smallest.begin(), smallest.end(), step), step);
            if (smallest.size() > wanted)
                smallest.pop_back();
        }
    } else {
        smallest = SmallestSteps(n, skip, wanted, energy);
    }
    if (wanted <= skip)
        return NotANumber;
    double sum = 0.0;
    for (std::size_t i = skip; i < wanted; ++i)
        sum += smallest[i];
    return sum / static_cast<double>(wanted - skip);
}

long double TypicalStep(std::span<const long double> energies)
{
    return TypicalStepOf(energies.size(),
                         [&](std::size_t i) { return static_cast<double>(energies[i]); });
}

Pass SteepestPoint(std::span<const long double> energies, std::span<const long double> values,
                   long double smoothingStep)
{
    Pass pass;
    pass.step = NotANumber;
    pass.energy = energies.empty() ? 0.0L : energies[0];
    // The run's last point is left out, as the peers' ordering step leaves it.
    if (energies.size() < 2)
        return pass;
    const std::size_t n = energies.size() - 1;
    // The points are read in place; only energies that repeat are raised in a copy.
    std::vector<double> raised;
    if (EdgePoints::HasRepeats(energies)) {
        raised.assign(energies.begin(), energies.end());
        RaiseRepeats(raised);
    }
    const auto energy = [&](std::size_t i) {
        return raised.empty() ? static_cast<double>(energies[i]) : raised[i];
    };
    const auto value = [&](std::size_t i) { return static_cast<double>(values[i]); };
    LargeArray<double> d(n);
    if (n >= 2)
        d = DerivativeOf(n, energy, value);
    else
        std::fill(d.begin(), d.end(), 0.0);
    if (smoothingStep > 0) {
        std::vector<double> x(n);
        for (std::size_t i = 0; i < n; ++i)
            x[i] = energy(i);
        const std::vector<double> smoothed =
            Smoothed(x, std::span<const double>(d.data(), n), static_cast<double>(smoothingStep));
        for (std::size_t i = 0; i < n; ++i)
            d[i] = std::isfinite(smoothed[i]) ? smoothed[i] : -1.0;
    }
    const std::size_t margin = std::max<std::size_t>(3, n / 50);
    const std::span<double> slopes(d.data(), n);
    ScaleToInterior(slopes, margin);
    pass.index = Winner(slopes, CandidateThreshold(slopes), margin);
    pass.energy = energies[pass.index];
    if (smoothingStep <= 0)
        pass.step = TypicalStepOf(n, energy);
    return pass;
}

long double Find(const EdgePoints &points)
{
    const std::size_t count = points.Count();
    if (count < 2)
        return count == 0 ? 0.0L : points.energies[0];
    const std::span<const long double> energies(points.energies), values(points.values);
    const Pass coarse = SteepestPoint(energies, values, 0);
    double nearEdge = static_cast<double>(coarse.energy);
    const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(coarse.index);
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(count);
    std::ptrdiff_t low = std::max<std::ptrdiff_t>(3, i - 75);
    std::ptrdiff_t high = std::min(i + 75, n - 3);
    if (static_cast<long double>(coarse.index) < 0.05L * static_cast<long double>(count)) {
        // A glitch near the start: search the whole scan again, smoothed.
        double sum = 0.0;
        for (long double e : energies)
            sum += static_cast<double>(e);
        nearEdge = sum / static_cast<double>(count);
        low = std::max<std::ptrdiff_t>(3, i - 20);
        high = n - 3;
    }
    if (high - low < 3)
        return coarse.energy;
    const double smoothingStep = 0.5 * (Clipped(static_cast<double>(coarse.step)) +
                                        Clipped(static_cast<double>(nearEdge) / 25000.0));
    const std::size_t first = static_cast<std::size_t>(low);
    const std::size_t length = static_cast<std::size_t>(high - low);
    const Pass fine = SteepestPoint(energies.subspan(first, length), values.subspan(first, length),
                                    smoothingStep);
    if (fine.index < 1)
        return energies[first + 2];
    return fine.energy;
}

} // namespace EdgeEnergy
