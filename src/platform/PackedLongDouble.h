#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// An 80-bit number kept in its ten bytes, without the six bytes of padding that a long double
// occupies in memory: a table of them takes 5/8 of the room. The bytes need no alignment.
namespace PackedLongDouble {

#if defined(__x86_64__) || defined(__i386__)
constexpr std::size_t Bytes = 10;

// The x87 unit loads and stores the ten bytes wherever they lie; a copy through a long double in
// memory would stall on the two stores that make it up.
inline long double Load(const unsigned char *bytes)
{
    long double value;
    asm("fldt %1" : "=t"(value) : "m"(*reinterpret_cast<const unsigned char(*)[Bytes]>(bytes)));
    return value;
}

inline void Store(unsigned char *bytes, long double value)
{
    asm("fstpt %0" : "=m"(*reinterpret_cast<unsigned char(*)[Bytes]>(bytes)) : "t"(value) : "st");
}

// For comparing many stored numbers without loading them into the x87 unit. Between positive
// finite numbers, as the unit stores them, the order of the bits is the order of the numbers.
inline unsigned __int128 Bits(const unsigned char *bytes)
{
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, bytes, sizeof significand);
    std::memcpy(&signAndExponent, bytes + sizeof significand, sizeof signAndExponent);
    return static_cast<unsigned __int128>(signAndExponent) << 64 | significand;
}

// Below the bits of +infinity: a positive finite number or +0.
inline bool PositiveFinite(const unsigned char *bytes)
{
    return Bits(bytes) < static_cast<unsigned __int128>(0x7fff) << 64;
}
#else
constexpr std::size_t Bytes = sizeof(long double);

inline long double Load(const unsigned char *bytes)
{
    long double value;
    std::memcpy(&value, bytes, Bytes);
    return value;
}

inline void Store(unsigned char *bytes, long double value)
{
    std::memcpy(bytes, &value, Bytes);
}

// Other formats are not read from their bits: no number counts as positive and finite there.
inline unsigned __int128 Bits(const unsigned char *)
{
    return 0;
}

inline bool PositiveFinite(const unsigned char *)
{
    return false;
}
#endif

} // namespace PackedLongDouble
