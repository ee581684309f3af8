#include "LeastSquares.h"

#include "platform/FloatMath.h"

using FloatMath::Divide;
using FloatMath::Finite;

namespace LeastSquares {
namespace {

template <typename Term> long double Sum(size_t m, Term term)
{
    long double s = 0.0L;
    for (size_t i = 0; i < m; ++i)
        s += term(i);
    return Finite(s);
}

// One normal equation: coefficients of a, b, c and the right side.
struct Equation
{
    long double a, b, c, r;
};

} // namespace

Line FitLine(const std::vector<long double> &x, const std::vector<long double> &y)
{
    const size_t m = x.size();
    const long double count = static_cast<long double>(m);
    const long double meanX = Divide(Sum(m, [&](size_t i) { return x[i]; }), count);
    const long double meanY = Divide(Sum(m, [&](size_t i) { return y[i]; }), count);
    const long double sxx = Sum(m, [&](size_t i) { return (x[i] - meanX) * (x[i] - meanX); });
    const long double sxy = Sum(m, [&](size_t i) { return (x[i] - meanX) * (y[i] - meanY); });
    Line line;
    line.slope = Divide(sxy, sxx);
    line.intercept = Finite(meanY - line.slope * meanX);
    return line;
}

Parabola FitParabola(const std::vector<long double> &x, const std::vector<long double> &y)
{
    const size_t m = x.size();
    auto square = [&](size_t i) { return x[i] * x[i]; };
    const long double s4 = Sum(m, [&](size_t i) { return square(i) * square(i); });
    const long double s3 = Sum(m, [&](size_t i) { return x[i] * square(i); });
    const long double s2 = Sum(m, square);
    const long double t2 = Sum(m, [&](size_t i) { return square(i) * y[i]; });
    const long double s1 = Sum(m, [&](size_t i) { return x[i]; });
    const long double t1 = Sum(m, [&](size_t i) { return x[i] * y[i]; });
    const long double t0 = Sum(m, [&](size_t i) { return y[i]; });
    const long double s0 = static_cast<long double>(m);

    Equation e1{s4, s3, s2, t2};
    Equation e2{s3, s2, s1, t1};
    Equation e3{s2, s1, s0, t0};

    // Eliminate a with E1.
    e1.b = Divide(e1.b, e1.a);
    e1.c = Divide(e1.c, e1.a);
    e1.r = Divide(e1.r, e1.a);
    for (Equation *e : {&e2, &e3}) {
        e->b = Finite(e->b - e->a * e1.b);
        e->c = Finite(e->c - e->a * e1.c);
        e->r = Finite(e->r - e->a * e1.r);
    }
    // Eliminate b with E2.
    e2.c = Divide(e2.c, e2.b);
    e2.r = Divide(e2.r, e2.b);
    for (Equation *e : {&e1, &e3}) {
        e->c = Finite(e->c - e->b * e2.c);
        e->r = Finite(e->r - e->b * e2.r);
    }
    Parabola p;
    p.c0 = Divide(e3.r, e3.c);
    p.c2 = Finite(e1.r - e1.c * p.c0);
    p.c1 = Finite(e2.r - e2.c * p.c0);
    return p;
}

} // namespace LeastSquares
