#include "EdgeEnergy.h"

#include "Derivative.h"

#include "platform/FloatMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace EdgeEnergy {

namespace {

constexpr long double NotANumber = std::numeric_limits<long double>::quiet_NaN();

// The derivative scaled to 0 … 1 by the minimum and the range of its interior, which keeps a
// glitch at either end from setting the scale.
void ScaleToInterior(std::vector<long double> &d, std::size_t margin)
{
    auto first = d.begin(), last = d.end();
    if (d.size() > 2 * margin) {
        first += static_cast<std::ptrdiff_t>(margin);
        last -= static_cast<std::ptrdiff_t>(margin);
    }
    const auto [low, high] = std::minmax_element(first, last);
    const long double minimum = *low;
    const long double range = std::max(*high - *low, 1e-10L);
    for (long double &v : d)
        v = (v - minimum) / range;
}

std::size_t CountAbove(const std::vector<long double> &d, long double threshold)
{
    return static_cast<std::size_t>(
        std::count_if(d.begin(), d.end(), [&](long double v) { return v > threshold; }));
}

// The points above a threshold that starts at 0.6 (0.3 for short runs) and is halved at most
// twice while fewer than three, or exactly three, points pass; every point when still too few.
std::vector<bool> Candidates(const std::vector<long double> &d)
{
    long double threshold = d.size() > 20 ? 0.6L : 0.3L;
    std::size_t count = CountAbove(d, threshold);
    if (count < 3)
        for (int halving = 0; halving < 2 && count <= 3; ++halving) {
            threshold *= 0.5L;
            count = CountAbove(d, threshold);
        }
    std::vector<bool> candidate(d.size(), true);
    if (count >= 3)
        for (std::size_t i = 0; i < d.size(); ++i)
            candidate[i] = d[i] > threshold;
    return candidate;
}

// The steepest candidate whose two neighbours are candidates too, away from the ends; the
// lowest such index on a tie, 0 when there is none.
std::size_t Winner(const std::vector<long double> &d, const std::vector<bool> &candidate,
                   std::size_t margin)
{
    const std::size_t n = d.size();
    std::size_t best = 0;
    long double bestValue = 0.0L;
    for (std::size_t i = std::max<std::size_t>(margin, 1); i + 1 < n && i + margin <= n; ++i)
        if (candidate[i] && candidate[i - 1] && candidate[i + 1] && d[i] > bestValue) {
            best = i;
            bestValue = d[i];
        }
    return best;
}

long double Clipped(long double v)
{
    if (std::isnan(v))
        return 1.0L;
    return std::clamp(v, 0.01L, 1.0L);
}

// Linear interpolation in ascending xp, holding the end values beyond them.
long double Interpolated(std::span<const long double> xp, std::span<const long double> fp,
                         long double x)
{
    if (x <= xp.front())
        return fp.front();
    if (x >= xp.back())
        return fp.back();
    const std::size_t j =
        static_cast<std::size_t>(std::upper_bound(xp.begin(), xp.end(), x) - xp.begin()) - 1;
    const long double slope = (fp[j + 1] - fp[j]) / (xp[j + 1] - xp[j]);
    return slope * (x - xp[j]) + fp[j];
}

// The grid values mirrored at both ends and convolved with the normalised Lorentzian, computed
// only at the grid points the energies are read back from.
class MirroredConvolution
{
public:
    MirroredConvolution(std::vector<long double> grid) : m_grid(std::move(grid))
    {
        const std::size_t n = m_grid.size();
        m_window.resize(2 * n);
        long double sum = 0.0L;
        for (std::size_t k = 0; k < 2 * n; ++k) {
            const long double offset = static_cast<long double>(k) - static_cast<long double>(n);
            m_window[k] = 1.0L / (1.0L + offset * offset);
            sum += m_window[k];
        }
        for (long double &w : m_window)
            w /= sum;
        m_result.assign(n, NotANumber);
    }

    long double At(std::size_t k)
    {
        if (std::isnan(m_result[k])) {
            const std::size_t width = m_window.size();
            long double sum = 0.0L;
            for (std::size_t m = 0; m < width; ++m)
                sum += m_window[m] * Padded(k + width - 1 - m);
            m_result[k] = sum;
        }
        return m_result[k];
    }

private:
    // y[n−1] … y[1], y[0] … y[n−1], y[n−1] … y[0]
    long double Padded(std::size_t j) const
    {
        const std::size_t n = m_grid.size();
        if (j + 1 < n)
            return m_grid[n - 1 - j];
        if (j < 2 * n - 1)
            return m_grid[j - (n - 1)];
        return m_grid[3 * n - 2 - j];
    }

    std::vector<long double> m_grid;
    std::vector<long double> m_window;
    std::vector<long double> m_result;
};

} // namespace

std::vector<long double> Smoothed(std::span<const long double> x, std::span<const long double> y,
                                  long double step)
{
    const long double xmin = step * std::trunc((x.front() - 5 * step) / step);
    const long double xmax = step * std::trunc((x.back() + 5 * step) / step);
    const long double gridPoints = 1 + std::trunc(std::fabs(xmax - xmin + 0.1L * step) / step);
    const std::size_t npts =
        static_cast<std::size_t>(std::min(gridPoints, 50.0L * static_cast<long double>(x.size())));
    std::vector<long double> grid(npts), gridValues(npts);
    const long double spacing = npts > 1 ? (xmax - xmin) / static_cast<long double>(npts - 1) : 0;
    for (std::size_t k = 0; k < npts; ++k)
        grid[k] = static_cast<long double>(k) * spacing + xmin;
    grid.back() = npts > 1 ? xmax : xmin;
    for (std::size_t k = 0; k < npts; ++k)
        gridValues[k] = Interpolated(x, y, grid[k]);

    MirroredConvolution convolution(std::move(gridValues));
    std::vector<long double> result(x.size());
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
            const long double low = convolution.At(j), high = convolution.At(j + 1);
            result[i] = (high - low) / (grid[j + 1] - grid[j]) * (x[i] - grid[j]) + low;
        }
    }
    return result;
}

long double TypicalStep(std::span<const long double> energies)
{
    const std::size_t n = energies.size();
    const std::size_t skip = n / 100;
    if (skip == 0 || n <= 2 * skip + 1)
        return NotANumber;
    std::vector<long double> steps;
    for (std::size_t i = skip + 1; i < n - skip; ++i)
        steps.push_back(energies[i] - energies[i - 1]);
    std::sort(steps.begin(), steps.end());
    const std::size_t first = std::min(skip, steps.size());
    const std::size_t last = std::min(first + 10, steps.size());
    if (first == last)
        return NotANumber;
    long double sum = 0.0L;
    for (std::size_t i = first; i < last; ++i)
        sum += steps[i];
    return sum / static_cast<long double>(last - first);
}

Pass SteepestPoint(std::span<const long double> energies, std::span<const long double> values,
                   long double smoothingStep)
{
    Pass pass;
    pass.step = NotANumber;
    if (energies.empty())
        return pass;
    std::vector<long double> en(energies.begin(), energies.end());
    EdgePoints::RaiseRepeats(en);
    // The run's last point is left out, as the peers' ordering step leaves it.
    const std::size_t n = en.size() - 1;
    en.pop_back();
    pass.energy = n > 0 ? en[0] : energies[0];
    if (n == 0)
        return pass;
    const std::span<const long double> run(en), mu = values.first(n);
    std::vector<long double> d = Derivative::Raw(run, mu);
    if (smoothingStep > 0)
        d = Smoothed(run, d, smoothingStep);
    for (long double &v : d)
        if (!FloatMath::IsFinite(v))
            v = -1.0L;
    const std::size_t margin = std::max<std::size_t>(3, n / 50);
    ScaleToInterior(d, margin);
    pass.index = Winner(d, Candidates(d), margin);
    pass.energy = en[pass.index];
    if (smoothingStep <= 0)
        pass.step = TypicalStep(run);
    return pass;
}

long double Find(const EdgePoints &points)
{
    const std::size_t count = points.Count();
    if (count < 2)
        return count == 0 ? 0.0L : points.energies[0];
    const std::span<const long double> energies(points.energies), values(points.values);
    const Pass coarse = SteepestPoint(energies, values, 0);
    long double nearEdge = coarse.energy;
    const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(coarse.index);
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(count);
    std::ptrdiff_t low = std::max<std::ptrdiff_t>(3, i - 75);
    std::ptrdiff_t high = std::min(i + 75, n - 3);
    if (static_cast<long double>(coarse.index) < 0.05L * static_cast<long double>(count)) {
        // A glitch near the start: search the whole scan again, smoothed.
        long double sum = 0.0L;
        for (long double e : energies)
            sum += e;
        nearEdge = sum / static_cast<long double>(count);
        low = std::max<std::ptrdiff_t>(3, i - 20);
        high = n - 3;
    }
    if (high - low < 3)
        return coarse.energy;
    const long double smoothingStep = 0.5L * (Clipped(coarse.step) + Clipped(nearEdge / 25000.0L));
    const std::size_t first = static_cast<std::size_t>(low);
    const std::size_t length = static_cast<std::size_t>(high - low);
    const Pass fine = SteepestPoint(energies.subspan(first, length), values.subspan(first, length),
                                    smoothingStep);
    if (fine.index < 1)
        return energies[first + 2];
    return fine.energy;
}

} // namespace EdgeEnergy
