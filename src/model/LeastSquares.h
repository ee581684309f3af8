#pragma once

#include "platform/FloatMath.h"

#include <cstddef>

// Least-squares fits over m points given as x(j) and y(j) for j = 0 … m − 1, in 80-bit
// arithmetic, every sum accumulated in index order. The points are read where they are (no
// copies), so x and y must give the same numbers each time they are asked.
// Faults (an empty or degenerate set of points) raise the floating-point errors.
namespace LeastSquares {

struct Line
{
    long double slope = 0;
    long double intercept = 0;
};

struct Parabola
{
    long double c2 = 0; // y = c2·x² + c1·x + c0
    long double c1 = 0;
    long double c0 = 0;
};

// Line through the centroid: slope = Sxy / Sxx. Two passes: the means, then the deviations.
template <typename X, typename Y> Line FitLine(std::size_t m, X x, Y y);

// Normal equations in the raw x, solved by Gauss–Jordan elimination without pivoting. The seven
// sums are gathered in two passes, each sum in its own accumulator.
template <typename X, typename Y> Parabola FitParabola(std::size_t m, X x, Y y);

// The two passes of FitParabola, which may run side by side, and the solution from their sums.
struct PowerSums
{
    long double s4 = 0, s3 = 0, s2 = 0, s1 = 0; // Σx⁴ … Σx
};
struct MomentSums
{
    long double t2 = 0, t1 = 0, t0 = 0; // Σx²y, Σxy, Σy
};
template <typename X> PowerSums SumPowers(std::size_t m, X x);
template <typename X, typename Y> MomentSums SumMoments(std::size_t m, X x, Y y);
Parabola ParabolaFromSums(std::size_t m, PowerSums s, MomentSums t);

// One normal equation: coefficients of a, b, c and the right side.
struct Equation
{
    long double a, b, c, r;
};

Parabola SolveNormalEquations(Equation e1, Equation e2, Equation e3);

template <typename X, typename Y> Line FitLine(std::size_t m, X x, Y y)
{
    using FloatMath::Divide;
    using FloatMath::Finite;
    const long double count = static_cast<long double>(m);
    long double sumX = 0.0L, sumY = 0.0L;
    for (std::size_t j = 0; j < m; ++j) {
        sumX += x(j);
        sumY += y(j);
    }
    const long double meanX = Divide(Finite(sumX), count);
    const long double meanY = Divide(Finite(sumY), count);
    long double sxx = 0.0L, sxy = 0.0L;
    for (std::size_t j = 0; j < m; ++j) {
        const long double dx = x(j) - meanX;
        sxx += dx * dx;
        sxy += dx * (y(j) - meanY);
    }
    sxx = Finite(sxx);
    sxy = Finite(sxy);
    Line line;
    line.slope = Divide(sxy, sxx);
    line.intercept = Finite(meanY - line.slope * meanX);
    return line;
}

// Two passes of a few sums each, so that every sum stays in a register of the 80-bit unit.
template <typename X> PowerSums SumPowers(std::size_t m, X x)
{
    PowerSums s;
    for (std::size_t j = 0; j < m; ++j) {
        const long double xj = x(j);
        const long double square = xj * xj;
        s.s4 += square * square;
        s.s3 += xj * square;
        s.s2 += square;
        s.s1 += xj;
    }
    return s;
}

template <typename X, typename Y> MomentSums SumMoments(std::size_t m, X x, Y y)
{
    MomentSums t;
    for (std::size_t j = 0; j < m; ++j) {
        const long double xj = x(j);
        const long double yj = y(j);
        t.t2 += (xj * xj) * yj;
        t.t1 += xj * yj;
        t.t0 += yj;
    }
    return t;
}

template <typename X, typename Y> Parabola FitParabola(std::size_t m, X x, Y y)
{
    const PowerSums s = SumPowers(m, x);
    return ParabolaFromSums(m, s, SumMoments(m, x, y));
}

} // namespace LeastSquares
