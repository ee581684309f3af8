#include "NumberText.h"

#include "ExactDigits.h"
#include "Exceptions.h"
#include "PackedLongDouble.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <utility>

namespace NumberText {
namespace {

std::atomic<char> g_separator{'.'};
thread_local char t_separator = 0;

locale_t CLocale()
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return cLocale;
}

// strtold in the "C" locale, whatever the process locale says.
long double StrToLongDoubleC(const char *text, char **end)
{
    return strtold_l(text, end, CLocale());
}

// snprintf with "." as decimal point: the GUI toolkit switches the process to the user's locale.
template <typename... Args> int FormatC(char *buffer, size_t size, const char *format, Args... args)
{
    const locale_t previous = uselocale(CLocale());
    const int n = std::snprintf(buffer, size, format, args...);
    uselocale(previous);
    return n;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A number split into its parts, as read from text.
struct NumberParts
{
    bool negative = false;
    std::string_view integerDigits;
    std::string_view fractionDigits;
    bool exponentNegative = false;
    std::string_view exponentDigits;
};

// Scans sign, digits, separator, digits, exponent starting at text[pos]. Needs a digit or the
// separator before the exponent when allowLoneSeparator, else at least one digit.
bool ScanNumber(std::string_view text, size_t &pos, char separator, bool allowLoneSeparator,
                NumberParts &parts)
{
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        parts.negative = text[pos++] == '-';
    size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    parts.integerDigits = text.substr(start, pos - start);
    bool hasSeparator = false;
    if (pos < text.size() && text[pos] == separator) {
        hasSeparator = true;
        start = ++pos;
        while (pos < text.size() && IsDigit(text[pos]))
            ++pos;
        parts.fractionDigits = text.substr(start, pos - start);
    }
    const bool hasDigits = !parts.integerDigits.empty() || !parts.fractionDigits.empty();
    if (!hasDigits && !(allowLoneSeparator && hasSeparator))
        return false;
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            parts.exponentNegative = text[pos++] == '-';
        start = pos;
        while (pos < text.size() && IsDigit(text[pos]))
            ++pos;
        parts.exponentDigits = text.substr(start, pos - start);
        if (parts.exponentDigits.empty())
            return false;
    }
    return true;
}

// Significant digits beyond this many only decide the rounding through being non-zero.
constexpr size_t kMaxSignificantDigits = 20000;
constexpr long long kExponentLimit = 1000000000000000LL;

// Converts the parts with correct rounding to 80 bits (nearest, ties to even).
bool PartsToLongDouble(const NumberParts &parts, long double &value)
{
    long long exponent = 0;
    for (char c : parts.exponentDigits) {
        exponent = exponent * 10 + (c - '0');
        if (exponent > kExponentLimit)
            exponent = kExponentLimit;
    }
    if (parts.exponentNegative)
        exponent = -exponent;

    // Significant digits without leading zeros; the exponent moves with the decimal point.
    std::string digits;
    bool sticky = false;
    auto addDigit = [&](char c) {
        if (digits.empty() && c == '0')
            return false;
        if (digits.size() < kMaxSignificantDigits)
            digits.push_back(c);
        else if (c != '0')
            sticky = true;
        return true;
    };
    long long integerPlaces = 0;
    for (char c : parts.integerDigits)
        if (addDigit(c) || !digits.empty())
            ++integerPlaces;
    long long leadingFractionZeros = 0;
    for (char c : parts.fractionDigits) {
        const bool wasEmpty = digits.empty();
        addDigit(c);
        if (wasEmpty && digits.empty())
            ++leadingFractionZeros;
    }
    if (digits.empty()) {
        value = parts.negative ? -0.0L : 0.0L;
        return true;
    }
    if (sticky)
        digits.push_back('1');
    // value = 0.<digits> * 10^(decimalExponent)
    const long long decimalExponent = exponent + integerPlaces - leadingFractionZeros;
    std::string text = parts.negative ? "-0." : "0.";
    text += digits;
    text += 'e';
    text += std::to_string(decimalExponent);
    errno = 0;
    value = StrToLongDoubleC(text.c_str(), nullptr);
    return std::isfinite(value);
}

// Exact powers of ten: every 10^k up to 10^27 fits the 64-bit significand.
constexpr int kMaxExactPower = 27;
constexpr auto kExactPowersOfTen = [] {
    std::array<long double, kMaxExactPower + 1> t{};
    long double p = 1.0L;
    for (auto &e : t) {
        e = p;
        p *= 10.0L;
    }
    return t;
}();
// Up to 10^22 a power of ten is exact in a double too, which the x87 unit loads in one step
// where ten bytes take several.
constexpr int kMaxExactDoublePower = 22;
constexpr auto kExactDoublePowersOfTen = [] {
    std::array<double, kMaxExactDoublePower + 1> t{};
    double p = 1.0;
    for (auto &e : t) {
        e = p;
        p *= 10.0;
    }
    return t;
}();
long double ExactPowerOfTen(int k)
{
    if (k <= kMaxExactDoublePower)
        return kExactDoublePowersOfTen[static_cast<size_t>(k)];
    return kExactPowersOfTen[static_cast<size_t>(k)];
}

// 0 to 9 for a digit, 10 or more for any other character.
unsigned DigitValue(char c)
{
    return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
}

// Appends the digits from p on to the mantissa and returns where they end. Zeros before the
// first significant digit are skipped; past 19 significant digits the mantissa has wrapped.
const char *AccumulateDigits(const char *p, const char *end, std::uint64_t &mantissa,
                             long long &significantDigits)
{
    if (mantissa == 0)
        while (p < end && *p == '0')
            ++p;
    const char *first = p;
    for (unsigned d; p < end && (d = DigitValue(*p)) < 10; ++p)
        mantissa = mantissa * 10 + d;
    significantDigits += p - first;
    return p;
}

// Short numbers such as 6900.0011 or 1.210169e+05, read from p on: an integer of at most 19
// digits times or divided by an exact power of ten is one correctly rounded operation, so the
// result equals the full conversion. Converts only a number that ends at `end` or at a space
// and sets stop to where it ends; nullptr when the full conversion must decide (no digits, an
// exponent without digits, too many digits, too large a power of ten, other characters).
// The number comes back in the x87 register, so that the caller stores it where it belongs:
// reading it back from memory right after it was stored there would stall.
long double FastNumber(const char *p, const char *end, const char *&stop)
{
    stop = nullptr;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    std::uint64_t mantissa = 0;
    long long significantDigits = 0;
    const char *const integerStart = p;
    p = AccumulateDigits(p, end, mantissa, significantDigits);
    bool anyDigit = p != integerStart;
    long long fractionDigits = 0;
    if (p < end && *p == '.') {
        const char *const fractionStart = ++p;
        p = AccumulateDigits(p, end, mantissa, significantDigits);
        fractionDigits = p - fractionStart;
        anyDigit = anyDigit || fractionDigits > 0;
    }
    if (!anyDigit || significantDigits > 19)
        return 0.0L;
    long long exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        bool exponentNegative = false;
        if (++p < end && (*p == '+' || *p == '-'))
            exponentNegative = *p++ == '-';
        const char *const exponentStart = p;
        for (unsigned d; p < end && (d = DigitValue(*p)) < 10; ++p) {
            exponent = exponent * 10 + d;
            if (exponent > 10 * kMaxExactPower)
                return 0.0L;
        }
        if (p == exponentStart)
            return 0.0L;
        if (exponentNegative)
            exponent = -exponent;
    }
    if (p != end && *p != ' ')
        return 0.0L;
    const long long power = exponent - fractionDigits;
    if (power > kMaxExactPower || power < -kMaxExactPower)
        return 0.0L;
    long double result = static_cast<long double>(mantissa);
    if (power < 0)
        result /= ExactPowerOfTen(static_cast<int>(-power));
    else if (power > 0)
        result *= ExactPowerOfTen(static_cast<int>(power));
    stop = p;
    return negative ? -result : result;
}

bool SlowDataToken(std::string_view token, long double &value)
{
    size_t pos = 0;
    NumberParts parts;
    if (!ScanNumber(token, pos, '.', false, parts) || pos != token.size())
        return false;
    return PartsToLongDouble(parts, value);
}

// LeadingDataToken for the tokens FastNumber leaves, out of line: inlined, its strings gave
// every token the stack frame and saved registers of the full conversion.
[[gnu::noinline]] long double LeadingDataTokenFully(std::string_view text, size_t &length)
{
    length = std::min(text.find(' '), text.size());
    long double slow = 0.0L;
    return SlowDataToken(text.substr(0, length), slow) ? slow : 0.0L;
}

// Number text with the given separator: blanks, the number, blanks, nothing else.
bool ReadNumberText(std::string_view text, char separator, long double &value)
{
    size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    NumberParts parts;
    if (!ScanNumber(text, pos, separator, true, parts))
        return false;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    if (pos != text.size())
        return false;
    return PartsToLongDouble(parts, value);
}

} // namespace

char DecimalSeparator()
{
    return t_separator ? t_separator : g_separator.load(std::memory_order_relaxed);
}

char SetThreadDecimalSeparator(char separator)
{
    return std::exchange(t_separator, separator);
}

void SetDecimalSeparator(char separator)
{
    g_separator.store(separator, std::memory_order_relaxed);
}

// The locale that LC_ALL, LC_NUMERIC or LANG names, read without touching the process's own
// locale.
char LocaleDecimalSeparator(bool *found)
{
    const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    char separator = '.';
    if (user) {
        const char *radix = nl_langinfo_l(RADIXCHAR, user);
        if (radix && std::strlen(radix) == 1)
            separator = radix[0];
        freelocale(user);
    }
    if (found)
        *found = user != nullptr;
    return separator;
}

bool InitDecimalSeparatorFromLocale()
{
    bool found = false;
    SetDecimalSeparator(LocaleDecimalSeparator(&found));
    return found;
}

std::string FloatToStr(long double value)
{
    if (value == 0.0L)
        return "0";
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";

    char buffer[64];
    FormatC(buffer, sizeof buffer, "%.14Le", value); // d.dddddddddddddde±x: 15 digits
    const char *p = buffer;
    std::string result;
    if (*p == '-') {
        result = "-";
        ++p;
    }
    std::string digits;
    for (; *p && *p != 'e'; ++p)
        if (IsDigit(*p))
            digits.push_back(*p);
    const int exponent10 = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    const int e = exponent10 + 1; // value = 0.d1d2... * 10^e
    const char separator = DecimalSeparator();
    if (e >= -3 && e <= 15) {
        if (e > 0) {
            for (int i = 0; i < e; ++i)
                result.push_back(
                    i < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(i)] : '0');
            if (static_cast<int>(digits.size()) > e) {
                result.push_back(separator);
                result.append(digits, static_cast<size_t>(e));
            }
        } else {
            result += '0';
            result.push_back(separator);
            result.append(static_cast<size_t>(-e), '0');
            result += digits;
        }
        return result;
    }
    result.push_back(digits[0]);
    if (digits.size() > 1) {
        result.push_back(separator);
        result.append(digits, 1);
    }
    result += 'E';
    result += std::to_string(e - 1);
    return result;
}

bool TryStrToFloat(std::string_view text, long double &value)
{
    return ReadNumberText(text, DecimalSeparator(), value);
}

bool TryStrToFloatEitherSeparator(std::string_view text, long double &value)
{
    if (TryStrToFloat(text, value))
        return true;
    return ReadNumberText(text, DecimalSeparator() == ',' ? '.' : ',', value);
}

namespace {

[[noreturn]] void RaiseNoNumber(std::string_view text)
{
    throw EConvertError("'" + std::string(text) + "' ist kein gültiger Gleitkommawert");
}

} // namespace

long double StrToFloat(std::string_view text)
{
    long double value = 0;
    if (!TryStrToFloat(text, value))
        RaiseNoNumber(text);
    return value;
}

long double StrToFloatEitherSeparator(std::string_view text)
{
    long double value = 0;
    if (!TryStrToFloatEitherSeparator(text, value))
        RaiseNoNumber(text);
    return value;
}

// The largest value has LDBL_MAX_10_EXP + 1 integer digits: one formatting pass always fits,
// and for such values a pass costs milliseconds.
std::string FormatFixed4(long double value)
{
    char buffer[LDBL_MAX_10_EXP + 16];
    const int n = FormatC(buffer, sizeof buffer, "%.4Lf", value);
    std::string result(buffer, static_cast<size_t>(n));
    const auto point = result.find('.');
    if (point != std::string::npos)
        result[point] = DecimalSeparator();
    return result;
}

std::string FormatExact(long double value)
{
    std::string text;
    AppendExact(text, value);
    return text;
}

void AppendExact(std::string &text, long double value)
{
    char buffer[64];
    size_t n = ExactDigits::Write(value, buffer);
    if (n == 0)
        n = static_cast<size_t>(FormatC(buffer, sizeof buffer, "%.21Lg", value));
    text.append(buffer, n);
}

bool ParseDataToken(std::string_view token, long double &value)
{
    const char *const end = token.data() + token.size();
    const char *stop = nullptr;
    const long double fast = FastNumber(token.data(), end, stop);
    if (stop != nullptr && stop == end) {
        value = fast;
        return true;
    }
    return SlowDataToken(token, value);
}

size_t LeadingDataToken(std::string_view text, unsigned char *cell)
{
    const char *const begin = text.data();
    const char *stop = nullptr;
    const long double fast = FastNumber(begin, begin + text.size(), stop);
    if (stop == nullptr) {
        size_t length = 0;
        PackedLongDouble::Store(cell, LeadingDataTokenFully(text, length));
        return length;
    }
    PackedLongDouble::Store(cell, fast);
    return static_cast<size_t>(stop - begin);
}

} // namespace NumberText
