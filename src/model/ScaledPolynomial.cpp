#include "ScaledPolynomial.h"

#include "platform/FloatMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using Basis = std::array<long double, ScaledPolynomial::MaxOrder + 1>;

// P0(t) … P_order(t) by the three-term recurrence.
Basis Legendre(long double t, int order)
{
    Basis p{};
    p[0] = 1.0L;
    if (order > 0)
        p[1] = t;
    for (int k = 1; k < order; ++k)
        p[k + 1] = ((2 * k + 1) * t * p[k] - k * p[k - 1]) / (k + 1);
    return p;
}

// Gaussian elimination with partial pivoting on the (order + 1)-square system.
Basis Solve(std::array<Basis, ScaledPolynomial::MaxOrder + 1> a, Basis b, int order)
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
    Basis x{};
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
    p.m_legendre[0] = c;
    return p;
}

ScaledPolynomial ScaledPolynomial::Fit(std::span<const long double> x,
                                       std::span<const long double> y, int order)
{
    const auto [low, high] = std::minmax_element(x.begin(), x.end());
    ScaledPolynomial p;
    p.m_centre = (*low + *high) / 2;
    p.m_halfWidth = (*high - *low) / 2;
    p.m_order = std::clamp(order, 0, MaxOrder);
    if (p.m_halfWidth == 0.0L) {
        p.m_halfWidth = 1.0L;
        p.m_order = 0;
    }
    std::array<Basis, MaxOrder + 1> gram{};
    Basis moments{};
    for (std::size_t j = 0; j < x.size(); ++j) {
        const Basis basis = Legendre(p.Scaled(x[j]), p.m_order);
        for (int r = 0; r <= p.m_order; ++r) {
            for (int c = 0; c <= p.m_order; ++c)
                gram[r][c] += basis[r] * basis[c];
            moments[r] += basis[r] * y[j];
        }
    }
    p.m_legendre = Solve(gram, moments, p.m_order);
    return p;
}

long double ScaledPolynomial::operator()(long double x) const
{
    const Basis basis = Legendre(Scaled(x), m_order);
    long double sum = 0.0L;
    for (int k = m_order; k >= 0; --k)
        sum += m_legendre[k] * basis[k];
    return FloatMath::Finite(sum);
}

long double ScaledPolynomial::Slope() const
{
    return m_order >= 1 ? m_legendre[1] / m_halfWidth : 0.0L;
}

long double ScaledPolynomial::Offset() const
{
    return (*this)(0.0L);
}

std::array<long double, ScaledPolynomial::MaxOrder + 1> ScaledPolynomial::PowerCoefficients() const
{
    // The Legendre sum as powers of t, then t = (x − centre) / half width expanded binomially.
    std::array<Basis, MaxOrder + 1> legendre{};
    legendre[0][0] = 1;
    legendre[1][1] = 1;
    for (int k = 1; k < MaxOrder; ++k)
        for (int j = 0; j <= k + 1; ++j)
            legendre[k + 1][j] =
                ((j > 0 ? (2 * k + 1) * legendre[k][j - 1] : 0) - k * legendre[k - 1][j]) / (k + 1);
    Basis inT{};
    for (int k = 0; k <= m_order; ++k)
        for (int j = 0; j <= k; ++j)
            inT[j] += m_legendre[k] * legendre[k][j];
    Basis inX{};
    for (int j = 0; j <= m_order; ++j) {
        long double binomial = 1;
        for (int i = 0; i <= j; ++i) {
            inX[i] += inT[j] * binomial * std::pow(-m_centre, j - i) / std::pow(m_halfWidth, j);
            binomial = binomial * (j - i) / (i + 1);
        }
    }
    return inX;
}
