#pragma once

#include "LargePages.h"

#include <cstddef>
#include <type_traits>
#include <utility>

// An array of numbers in fresh memory from LargePages, not cleared: its pages cost only once they
// are written, and they are written before they are read. Its size is set when it is made.
template <typename T> class LargeArray
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    LargeArray() = default;
    explicit LargeArray(std::size_t count)
        : m_data(count > 0 ? static_cast<T *>(LargePages::Allocate(count * sizeof(T))) : nullptr),
          m_size(count), m_blockBytes(count * sizeof(T))
    {
    }
    // Room for up to count elements that takes memory only as they are written (LargePages::
    // Reserve); an empty array when the system has no such room.
    static LargeArray Reserved(std::size_t count)
    {
        LargeArray array;
        if (count > 0) {
            array.m_data = static_cast<T *>(LargePages::Reserve(count * sizeof(T)));
            array.m_size = array.m_data ? count : 0;
            array.m_blockBytes = array.m_size * sizeof(T);
        }
        return array;
    }
    LargeArray(LargeArray &&other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
          m_blockBytes(std::exchange(other.m_blockBytes, 0))
    {
    }
    LargeArray &operator=(LargeArray &&other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_blockBytes, other.m_blockBytes);
        return *this;
    }
    LargeArray(const LargeArray &) = delete;
    LargeArray &operator=(const LargeArray &) = delete;
    ~LargeArray()
    {
        if (m_data)
            LargePages::Release(m_data, m_blockBytes);
    }

    // The first count elements stay; the memory beyond them goes back where it can.
    void Shrink(std::size_t count)
    {
        if (count >= m_size)
            return;
        m_blockBytes = LargePages::Shrink(m_data, m_blockBytes, count * sizeof(T));
        m_size = count;
    }

    std::size_t size() const { return m_size; }
    T *data() { return m_data; }
    const T *data() const { return m_data; }
    T *begin() { return m_data; }
    T *end() { return m_data + m_size; }
    const T *begin() const { return m_data; }
    const T *end() const { return m_data + m_size; }
    T &operator[](std::size_t i) { return m_data[i]; }
    const T &operator[](std::size_t i) const { return m_data[i]; }

private:
    T *m_data = nullptr;
    std::size_t m_size = 0;
    // What the block is released with: its size, or what shrinking it kept.
    std::size_t m_blockBytes = 0;
};
