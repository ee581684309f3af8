#pragma once

// Shared pieces of the fuzz targets: a check that stops the run, and reference readers written
// straight from the number rules, slow and simple, to hold the fast readers against.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <locale.h>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);    \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace FuzzSupport {

// Set by the corpus replay: every input takes the checks that go through files.
inline bool g_everyInputThroughFiles = false;

// Checks through files cost system calls, which are slow here: the fuzz run makes them for one
// input in 32, chosen by a hash of all its bytes. A choice by a single byte would not stay rare,
// as the mutations of a chosen input keep that byte and those inputs reach the most code.
inline bool ThroughFiles(std::string_view input)
{
    if (g_everyInputThroughFiles)
        return true;
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (const char c : input)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash % 32 == 1;
}

// Lines end at LF; CRs are dropped; Ctrl+Z ends the line, and the file at a line's start.
inline std::vector<std::string> ReferenceLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size() && text[pos] != '\x1a') {
        const size_t lineFeed = text.find('\n', pos);
        const size_t end = lineFeed == std::string_view::npos ? text.size() : lineFeed;
        const std::string_view line = text.substr(pos, end - pos);
        std::string &kept = lines.emplace_back(line.substr(0, line.find('\x1a')));
        kept.erase(std::remove(kept.begin(), kept.end(), '\r'), kept.end());
        pos = end + 1;
    }
    return lines;
}

inline bool SameBits(long double a, long double b)
{
    return std::memcmp(&a, &b, 10) == 0;
}

inline void WriteFile(const std::string &path, std::string_view bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FUZZ_CHECK(file.good());
}

inline std::string ReadFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The whole text as one number: sign, digits, separator and digits, exponent. Without a digit
// the text is a number only when allowLoneSeparator and the separator stands there; it is ±0.
// Otherwise strtold rounds the C form of it; beyond the 80-bit range it is no number.
inline bool ReferenceNumber(std::string_view text, char separator, bool allowLoneSeparator,
                            long double &value)
{
    std::string c;
    size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        c += text[pos++];
    size_t digits = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos, ++digits)
        c += text[pos];
    bool hasSeparator = false;
    if (pos < text.size() && text[pos] == separator) {
        hasSeparator = true;
        c += '.';
        for (++pos; pos < text.size() && IsDigit(text[pos]); ++pos, ++digits)
            c += text[pos];
    }
    if (digits == 0 && !(allowLoneSeparator && hasSeparator))
        return false;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        c += 'e';
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            c += text[pos++];
        size_t exponentDigits = 0;
        for (; pos < text.size() && IsDigit(text[pos]); ++pos, ++exponentDigits)
            c += text[pos];
        if (exponentDigits == 0)
            return false;
    }
    if (pos != text.size())
        return false;
    if (digits == 0) {
        value = c.starts_with('-') ? -0.0L : 0.0L;
        return true;
    }
    value = strtold_l(c.c_str(), nullptr, CLocale());
    return std::isfinite(value);
}

// A data token of a measurement file: "." as separator, at least one digit.
inline bool ReferenceDataToken(std::string_view token, long double &value)
{
    return ReferenceNumber(token, '.', false, value);
}

// Number text of the user: spaces around the number allowed, a lone separator is 0.
inline bool ReferenceTryStrToFloat(std::string_view text, char separator, long double &value)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return false;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    return ReferenceNumber(text, separator, true, value);
}

// Integer text of the INI values: spaces, sign, decimal in the 32-bit range or a hexadecimal
// 32-bit pattern after "$", "x", "X", "0x" or "0X", which a "-" negates modulo 2^32.
inline bool ReferenceTryStrToInt(std::string_view text, std::int32_t &value)
{
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (text.starts_with(prefix)) {
            text.remove_prefix(prefix.size());
            base = 16;
            break;
        }
    }
    if (text.empty() || text[0] == '+' || text[0] == '-')
        return false;
    std::uint64_t magnitude = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    if (base == 16) {
        if (magnitude > 0xFFFFFFFFull)
            return false;
        const auto pattern = static_cast<std::uint32_t>(magnitude);
        value = static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
        return true;
    }
    if (magnitude > (negative ? 2147483648ull : 2147483647ull))
        return false;
    value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                               : static_cast<std::int64_t>(magnitude));
    return true;
}

} // namespace FuzzSupport
