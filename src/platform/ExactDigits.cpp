#include "ExactDigits.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace ExactDigits {
namespace {

using Uint128 = unsigned __int128;

constexpr int Significant = 21;
constexpr int LargestScale = 27; // 5^27 < 2^63, so significand × 5^scale fits in 128 bits
constexpr int ExponentBias = 16383;
constexpr int SignificandBits = 64;

constexpr std::array<std::uint64_t, LargestScale + 1> PowersOfFive = [] {
    std::array<std::uint64_t, LargestScale + 1> powers{};
    powers[0] = 1;
    for (int i = 1; i <= LargestScale; ++i)
        powers[i] = powers[i - 1] * 5;
    return powers;
}();

constexpr std::uint64_t TenToThe10 = 10000000000ULL;
constexpr Uint128 TenToThe20 = Uint128(TenToThe10) * TenToThe10;
constexpr Uint128 TenToThe21 = TenToThe20 * 10;

// The number's 21 significant digits as an integer of [10^20, 10^21) and the decimal exponent
// of its first digit.
struct Rounded
{
    Uint128 Digits;
    int Exponent;
};

// significand × 2^binaryPower × 10^scale, rounded to an integer half to even; false when that
// needs more than 128 bits on the way.
bool ScaledRounded(std::uint64_t significand, int binaryPower, int scale, Uint128 &result)
{
    const Uint128 product = Uint128(significand) * PowersOfFive[scale];
    const int shift = -(binaryPower + scale);
    if (shift <= 0) {
        const int left = -shift;
        if (left >= 128 || (left > 0 && (product >> (128 - left)) != 0))
            return false;
        result = product << left;
        return true;
    }
    if (shift >= 128)
        return false;
    const Uint128 quotient = product >> shift;
    const Uint128 remainder = product - (quotient << shift);
    const Uint128 half = Uint128(1) << (shift - 1);
    result = quotient + (remainder > half || (remainder == half && (quotient & 1) != 0) ? 1 : 0);
    return true;
}

// The first estimate of the decimal exponent is floor(binary exponent × log10 2), the true one
// or one below it; rounding up to 10^21 moves the first digit one place further.
bool Round(std::uint64_t significand, int binaryExponent, Rounded &rounded)
{
    int exponent = (binaryExponent * 78913) >> 18;
    for (int attempt = 0; attempt < 3; ++attempt, ++exponent) {
        const int scale = Significant - 1 - exponent;
        if (scale < 0 || scale > LargestScale)
            return false;
        Uint128 digits = 0;
        if (!ScaledRounded(significand, binaryExponent - (SignificandBits - 1), scale, digits))
            return false;
        if (digits < TenToThe20)
            return false;
        if (digits < TenToThe21) {
            rounded = {digits, exponent};
            return true;
        }
        // 10^21 exactly: the rounding carried into a new first digit, which the next estimate
        // gives as 10^20.
    }
    return false;
}

constexpr std::array<char, 200> DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The count digits of value (below 10^count), two at a time from the last.
char *WriteDigits(std::uint64_t value, int count, char *out)
{
    char *p = out + count;
    for (int left = count; left >= 2; left -= 2) {
        p -= 2;
        std::memcpy(p, &DigitPairs[2 * (value % 100)], 2);
        value /= 100;
    }
    if (p > out)
        *--p = static_cast<char>('0' + value);
    return out + count;
}

char *WriteTenDigits(std::uint64_t value, char *out)
{
    WriteDigits(value % 100000, 5, WriteDigits(value / 100000, 5, out));
    return out + 10;
}

// "%g" of the digits: fixed notation from 10^-4 on, else d.ddde-XX; trailing zeros dropped.
std::size_t Layout(const Rounded &rounded, bool negative, char *out)
{
    char digits[Significant];
    // Below 2^70, so one 64-bit division by 10^10 = 2^10 × 5^10 splits it.
    const std::uint64_t high = static_cast<std::uint64_t>(rounded.Digits >> 10) / 9765625;
    const std::uint64_t low =
        static_cast<std::uint64_t>(rounded.Digits - Uint128(high) * TenToThe10);
    // Four stretches of digits whose divisions do not wait for each other.
    WriteDigits(high / 100000, 6, digits);
    WriteDigits(high % 100000, 5, digits + 6);
    WriteTenDigits(low, digits + 11);
    int count = Significant;
    while (count > 1 && digits[count - 1] == '0')
        --count;
    char *p = out;
    if (negative)
        *p++ = '-';
    const int exponent = rounded.Exponent;
    if (exponent >= 0) {
        std::memcpy(p, digits, static_cast<std::size_t>(exponent) + 1);
        p += exponent + 1;
        if (count > exponent + 1) {
            *p++ = '.';
            std::memcpy(p, digits + exponent + 1, static_cast<std::size_t>(count - exponent - 1));
            p += count - exponent - 1;
        }
    } else if (exponent >= -4) {
        *p++ = '0';
        *p++ = '.';
        for (int i = 0; i < -exponent - 1; ++i)
            *p++ = '0';
        std::memcpy(p, digits, static_cast<std::size_t>(count));
        p += count;
    } else {
        *p++ = digits[0];
        if (count > 1) {
            *p++ = '.';
            std::memcpy(p, digits + 1, static_cast<std::size_t>(count - 1));
            p += count - 1;
        }
        *p++ = 'e';
        *p++ = '-';
        p = WriteDigits(static_cast<std::uint64_t>(-exponent), 2, p); // from 10^-7 on
    }
    return static_cast<std::size_t>(p - out);
}

} // namespace

std::size_t Write(long double value, char *out)
{
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, &value, sizeof significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char *>(&value) + 8,
                sizeof signAndExponent);
    const bool negative = (signAndExponent & 0x8000) != 0;
    const int biased = signAndExponent & 0x7fff;
    if (biased == 0 && significand == 0) {
        std::memcpy(out, negative ? "-0" : "0", negative ? 2 : 1);
        return negative ? 2 : 1;
    }
    // Only normal numbers: the integer bit set, the exponent neither all zeros nor all ones.
    if (biased == 0 || biased == 0x7fff || (significand >> 63) == 0)
        return 0;
    Rounded rounded{};
    if (!Round(significand, biased - ExponentBias, rounded))
        return 0;
    return Layout(rounded, negative, out);
}

} // namespace ExactDigits
