#pragma once

#include "LargeArray.h"
#include "PackedLongDouble.h"

#include <cstddef>
#include <vector>

// 80-bit numbers in ten bytes each (PackedLongDouble), in fresh memory from LargePages that is
// not cleared: every number is written before it is read. Read and written by value.
class PackedArray
{
public:
    PackedArray() = default;
    explicit PackedArray(std::size_t count)
        : m_bytes(count * PackedLongDouble::Bytes), m_size(count)
    {
    }

    std::size_t size() const { return m_size; }
    long double operator[](std::size_t i) const
    {
        return PackedLongDouble::Load(m_bytes.data() + i * PackedLongDouble::Bytes);
    }
    void Set(std::size_t i, long double value)
    {
        PackedLongDouble::Store(m_bytes.data() + i * PackedLongDouble::Bytes, value);
    }

    bool operator==(const std::vector<long double> &other) const
    {
        if (other.size() != m_size)
            return false;
        for (std::size_t i = 0; i < m_size; ++i)
            if ((*this)[i] != other[i])
                return false;
        return true;
    }

private:
    LargeArray<unsigned char> m_bytes;
    std::size_t m_size = 0;
};
