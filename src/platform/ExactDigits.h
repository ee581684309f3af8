#pragma once

#include <cstddef>

// The text printf's "%.21Lg" writes for an 80-bit number in the "C" locale, made by integer
// arithmetic where the number allows it: printf's exact big-number conversion took most of an
// export's time. The digits are those of the exact binary value, rounded half to even.
namespace ExactDigits {

// Room that Write needs.
constexpr std::size_t Capacity = 32;

// Writes the text into out and returns its length; 0 for a number outside the quick range
// (magnitude below 1e-7 or from 1e21 on, subnormal, infinite or not a number), which printf
// must write.
std::size_t Write(long double value, char *out);

} // namespace ExactDigits
