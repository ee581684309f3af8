#pragma once

#include <cstddef>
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
#endif

} // namespace PackedLongDouble
