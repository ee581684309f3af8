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

// x - x is 0 exactly for every finite x and NaN otherwise: the test needs no ten-byte constant
// from memory, which the x87 unit loads several times slower than a number it makes itself.
inline bool IsFinite(long double x)
{
    return x - x == 0.0L;
}

// Raises "Gleitkommaüberlauf" when x is not finite; returns x otherwise.
inline long double Finite(long double x)
{
    if (!IsFinite(x))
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

#if defined(__x86_64__) && defined(__GLIBC__)
// glibc's logl for x > 0, inline: ln 2 · log2 x on the x87, taken as log2(1 + d) where x lies
// within 0.29 (a double) of 1, so that no digit of d = x − 1 is lost. Bit for bit the library's
// result without its call, whose copies through memory cost a third of the time.
inline long double X87Ln(long double x)
{
    const long double ln2 = 0.6931471805599453094172321214581766L;
    const long double d = x - 1.0L;
    long double r;
    if (std::fabs(d) > static_cast<long double>(0.29))
        asm("fyl2x" : "=t"(r) : "0"(x), "u"(ln2) : "st(1)");
    else
        asm("fyl2xp1" : "=t"(r) : "0"(d), "u"(ln2) : "st(1)");
    return r;
}
#endif

// Natural logarithm; ln of a negative number is invalid, ln 0 a division by zero.
inline long double Ln(long double x)
{
    if (x < 0.0L)
        Raise<EInvalidOp>();
    if (x == 0.0L)
        Raise<EZeroDivide>();
#if defined(__x86_64__) && defined(__GLIBC__)
    return X87Ln(x);
#else
    return std::log(x);
#endif
}

// Round to the nearest integer, halves to even. A value beyond the 64-bit range is invalid.
inline std::int64_t Round(long double x)
{
    const long double r = std::nearbyint(x);
    if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L))
        Raise<EInvalidOp>();
    return static_cast<std::int64_t>(r);
}

} // namespace FloatMath
