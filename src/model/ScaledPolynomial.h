#pragma once

#include <array>
#include <cstddef>
#include <span>

// A least-squares polynomial of order 0 … MaxOrder in an energy scaled to the fitted window
// (t = (x − centre) / half width, so t runs over −1 … 1), kept as powers of t. Fitted and
// evaluated in t, the normal equations stay well conditioned (order 5 loses about four of the 80
// bits' nineteen digits), where in energies of several thousand eV they lose every digit.
class ScaledPolynomial
{
public:
    static constexpr int MaxOrder = 5;

    ScaledPolynomial() = default;
    // The constant c.
    static ScaledPolynomial Constant(long double c);
    // Fits y(x) over the points given (at least one). Points that all share one energy are fitted
    // by their mean. A singular system raises the floating-point errors.
    static ScaledPolynomial Fit(std::span<const long double> x, std::span<const long double> y,
                                int order);

    long double operator()(long double x) const;
    int Order() const { return m_order; }
    // A line's coefficients of x¹ and x⁰ in the energy itself, as the line is reported.
    long double Slope() const;
    long double Offset() const;
    // The coefficients of x⁰ … x⁵ in the energy itself (0 beyond the order), for reports: summed
    // as a polynomial in energies of thousands of eV they lose the digits the scaled form keeps.
    std::array<long double, MaxOrder + 1> PowerCoefficients() const;

    bool operator==(const ScaledPolynomial &) const = default;

private:
    long double Scaled(long double x) const { return (x - m_centre) * m_inverseHalfWidth; }

    long double m_centre = 0;
    long double m_inverseHalfWidth = 1;
    int m_order = 0;
    std::array<long double, MaxOrder + 1> m_coefficients{}; // of t⁰ … t⁵
};
