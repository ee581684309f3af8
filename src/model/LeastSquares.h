#pragma once

#include <vector>

// Least-squares fits over plain arrays, in 80-bit arithmetic, summing in index order.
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

// Line through the centroid: slope = Sxy / Sxx.
Line FitLine(const std::vector<long double> &x, const std::vector<long double> &y);

// Normal equations in the raw x, solved by Gauss–Jordan elimination without pivoting.
Parabola FitParabola(const std::vector<long double> &x, const std::vector<long double> &y);

} // namespace LeastSquares
