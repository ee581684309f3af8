/*
 * Parses 32-bit integers by stripping leading spaces, one sign and a hexadecimal prefix in that
 * order; everything left must then be digits. The prefix decides which of the two digit readers
 * runs. Both gather the value in 64 bits and compare it with their limit after each digit, so it
 * cannot wrap before it is refused.
 */
#include "IntegerText.h"

#include <algorithm>

namespace IntegerText {

namespace {

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Removes a hexadecimal prefix from the text; false when there is none.
bool TakeHexPrefix(std::string_view &text)
{
    // At most one prefix is removed, so "$0x1" fails later at the "x". "012" matches none and is
    // read as decimal 12.
    for (const std::string_view prefix : {"$", "x", "X", "0x", "0X"}) {
        if (text.starts_with(prefix)) {
            text.remove_prefix(prefix.size());
            return true;
        }
    }
    return false;
}

// Digits only, at most 32 significant bits.
bool ReadHexPattern(std::string_view digits, std::uint32_t &pattern)
{
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return false;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        // Leading zeros do not count towards the 32 bits: "$00000000FF" is 255.
        if (value > UINT32_MAX)
            return false;
    }
    pattern = static_cast<std::uint32_t>(value);
    // A prefix with nothing after it, such as "$", is no number.
    return !digits.empty();
}

// Digits only, magnitude at most limit.
bool ReadDecimalMagnitude(std::string_view digits, std::uint64_t limit, std::uint64_t &magnitude)
{
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > limit)
            return false;
    }
    magnitude = value;
    return !digits.empty();
}

} // namespace

bool TryStrToInt(std::string_view text, std::int32_t &value)
{
    // For blank text find_first_not_of returns npos; min cuts that to the size, as removing more
    // than the text holds is undefined.
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);

    if (TakeHexPrefix(text)) {
        std::uint32_t pattern;
        if (!ReadHexPattern(text, pattern))
            return false;
        // A sign negates the pattern modulo 2^32, so "-$80000000" stays the smallest integer.
        value = static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
        return true;
    }
    // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not. The
    // negation below runs in 64 bits because that magnitude does not fit a positive 32-bit
    // integer.
    const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    std::uint64_t magnitude;
    if (!ReadDecimalMagnitude(text, limit, magnitude))
        return false;
    value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                               : static_cast<std::int64_t>(magnitude));
    return true;
}

std::int32_t StrToIntDef(std::string_view text, std::int32_t def)
{
    std::int32_t value;
    // value is set only when TryStrToInt succeeds, so it is read only then.
    return TryStrToInt(text, value) ? value : def;
}

} // namespace IntegerText
