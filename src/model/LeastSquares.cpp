#include "LeastSquares.h"

using FloatMath::Divide;
using FloatMath::Finite;

namespace LeastSquares {

// The entries that the elimination makes 0 or 1 are not written back.
Parabola SolveNormalEquations(Equation e1, Equation e2, Equation e3)
{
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

// Checked in the order the sums are named in the equations.
Parabola ParabolaFromSums(std::size_t m, PowerSums s, MomentSums t)
{
    s.s4 = Finite(s.s4);
    s.s3 = Finite(s.s3);
    s.s2 = Finite(s.s2);
    t.t2 = Finite(t.t2);
    s.s1 = Finite(s.s1);
    t.t1 = Finite(t.t1);
    t.t0 = Finite(t.t0);
    const long double s0 = static_cast<long double>(m);
    return SolveNormalEquations({s.s4, s.s3, s.s2, t.t2}, {s.s3, s.s2, s.s1, t.t1},
                                {s.s2, s.s1, s0, t.t0});
}

} // namespace LeastSquares
