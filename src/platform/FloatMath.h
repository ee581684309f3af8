#pragma once

#include "Exceptions.h"

#include <cmath>
#include <cstdint>

// Checked 80-bit arithmetic. Every input the program computes with is finite, so a result of
// +, - or * that is not finite can only come from an overflow; divisions and logarithms are
// checked before they run. Underflow and precision loss pass silently.
namespace FloatMath {

// The raising stays out of line, so that the checks inline into the loops that use them.
template <typename Error> [[noreturn, gnu::cold, gnu::noinline]] void Raise()
{
    throw Error();
}

// Raises "Gleitkommaüberlauf" when x is not finite; returns x otherwise.
inline long double Finite(long double x)
{
    if (!std::isfinite(x))
        Raise<EOverflow>();
    return x;
}

// a / b; 0/0 is an invalid operation, x/0 a division by zero.
inline long double Divide(long double a, long double b)
{
    if (b == 0.0L) {
        if (a == 0.0L)
            Raise<EInvalidOp>();
        Raise<EZeroDivide>();
    }
    return Finite(a / b);
}

// Natural logarithm; ln of a negative number is invalid, ln 0 a division by zero.
inline long double Ln(long double x)
{
    if (x < 0.0L)
        Raise<EInvalidOp>();
    if (x == 0.0L)
        Raise<EZeroDivide>();
    return std::log(x);
}

// Round to the nearest integer, halves to even. A value beyond the 64-bit range is invalid.
// rint rounds exactly as nearbyint does; it may also raise the inexact flag, which nothing here
// reads, and it skips nearbyint's saving of the floating-point state (25 times faster; the plot
// rounds once per pixel column of every curve).
inline std::int64_t Round(long double x)
{
    const long double r = std::rint(x);
    if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L))
        Raise<EInvalidOp>();
    return static_cast<std::int64_t>(r);
}

} // namespace FloatMath
