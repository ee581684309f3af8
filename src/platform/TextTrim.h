#pragma once

#include <cstddef>
#include <string_view>

// The measurement files' rule for blanks: a space or any control character.
namespace TextTrim {

inline bool IsBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

inline std::string_view TrimLeft(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && IsBlankOrControl(s[i]))
        ++i;
    return s.substr(i);
}

inline std::string_view TrimRight(std::string_view s)
{
    size_t n = s.size();
    while (n > 0 && IsBlankOrControl(s[n - 1]))
        --n;
    return s.substr(0, n);
}

} // namespace TextTrim
