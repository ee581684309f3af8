#include "ScaledPolynomial.h"

#include "platform/FloatMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int Size = ScaledPolynomial::MaxOrder + 1;
using Row = std::array<long double, Size>;

// Σ t^j for j = 0 … 2 order and Σ t^j y for j = 0 … order, in index order.
struct Sums
{
    std::array<long double, 2 * Size - 1> powers{};
    Row moments{};
};

template <typename T>
Sums SumsOf(std::span<const long double> x, std::span<const long double> y, int order, T scaled)
{
    Sums s;
    // The usual orders in passes of a few sums each, so that every sum stays in a register of
    // the 80-bit unit.
    if (order == 1) {
        long double p1 = 0, p2 = 0, m0 = 0, m1 = 0;
        for (std::size_t j = 0; j < x.size(); ++j) {
            const long double t = scaled(x[j]);
            p1 += t;
            p2 += t * t;
            m0 += y[j];
            m1 += t * y[j];
        }
        s.powers = {static_cast<long double>(x.size()), p1, p2};
        s.moments = {m0, m1};
        return s;
    }
    if (order == 2) {
        long double p1 = 0, p2 = 0, p3 = 0, p4 = 0;
        for (std::size_t j = 0; j < x.size(); ++j) {
            const long double t = scaled(x[j]);
            const long double t2 = t * t;
            p1 += t;
            p2 += t2;
            p3 += t2 * t;
            p4 += t2 * t2;
        }
        long double m0 = 0, m1 = 0, m2 = 0;
        for (std::size_t j = 0; j < x.size(); ++j) {
            const long double t = scaled(x[j]);
            m0 += y[j];
            m1 += t * y[j];
            m2 += (t * t) * y[j];
        }
        s.powers = {static_cast<long double>(x.size()), p1, p2, p3, p4};
        s.moments = {m0, m1, m2};
        return s;
    }
    for (std::size_t j = 0; j < x.size(); ++j) {
        const long double t = scaled(x[j]);
        long double power = 1;
        for (int k = 0; k <= 2 * order; ++k) {
            s.powers[static_cast<std::size_t>(k)] += power;
            if (k <= order)
                s.moments[static_cast<std::size_t>(k)] += power * y[j];
            power *= t;
        }
    }
    return s;
}

// Gaussian elimination with partial pivoting on the (order + 1)-square system.
Row Solve(std::array<Row, Size> a, Row b, int order)
{
    const int size = order + 1;
    for (int col = 0; col < size; ++col) {
        int pivot = col;
        for (int row = col + 1; row < size; ++row)
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col]))
                pivot = row;
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        for (int row = col + 1; row < size; ++row) {
            const long double factor = FloatMath::Divide(a[row][col], a[col][col]);
            for (int k = col; k < size; ++k)
                a[row][k] -= factor * a[col][k];
            b[row] -= factor * b[col];
        }
    }
    Row x{};
    for (int row = size - 1; row >= 0; --row) {
        long double sum = b[row];
        for (int k = row + 1; k < size; ++k)
            sum -= a[row][k] * x[k];
        x[row] = FloatMath::Finite(FloatMath::Divide(sum, a[row][row]));
    }
    return x;
}

} // namespace

ScaledPolynomial ScaledPolynomial::Constant(long double c)
{
    ScaledPolynomial p;
    p.m_coefficients[0] = c;
    return p;
}

ScaledPolynomial ScaledPolynomial::Fit(std::span<const long double> x,
                                       std::span<const long double> y, int order)
{
    const auto [low, high] = std::minmax_element(x.begin(), x.end());
    ScaledPolynomial p;
    p.m_centre = (*low + *high) / 2;
    const long double halfWidth = (*high - *low) / 2;
    p.m_order = std::clamp(order, 0, MaxOrder);
    if (halfWidth == 0.0L)
        p.m_order = 0;
    else
        p.m_inverseHalfWidth = 1 / halfWidth;
    const Sums s = SumsOf(x, y, p.m_order, [&p](long double v) { return p.Scaled(v); });
    std::array<Row, Size> gram{};
    for (int r = 0; r <= p.m_order; ++r)
        for (int c = 0; c <= p.m_order; ++c)
            gram[r][c] = s.powers[static_cast<std::size_t>(r + c)];
    p.m_coefficients = Solve(gram, s.moments, p.m_order);
    return p;
}

long double ScaledPolynomial::operator()(long double x) const
{
    const long double t = Scaled(x);
    long double sum = m_coefficients[m_order];
    for (int k = m_order - 1; k >= 0; --k)
        sum = sum * t + m_coefficients[k];
    return FloatMath::Finite(sum);
}

long double ScaledPolynomial::Slope() const
{
    return m_order >= 1 ? m_coefficients[1] * m_inverseHalfWidth : 0.0L;
}

long double ScaledPolynomial::Offset() const
{
    return (*this)(0.0L);
}

// t = (x − centre) / half width expanded binomially.
std::array<long double, ScaledPolynomial::MaxOrder + 1> ScaledPolynomial::PowerCoefficients() const
{
    Row inX{};
    for (int j = 0; j <= m_order; ++j) {
        long double binomial = 1;
        for (int i = 0; i <= j; ++i) {
            inX[i] += m_coefficients[j] * binomial * std::pow(-m_centre, j - i) *
                      std::pow(m_inverseHalfWidth, j);
            binomial = binomial * (j - i) / (i + 1);
        }
    }
    return inX;
}
