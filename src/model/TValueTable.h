#pragma once

#include "platform/LargePages.h"

#include <cstddef>
#include <vector>

// Rows × columns of 80-bit numbers in one block, so a million-row file is one allocation.
// Read as table[row][column].
class TValueTable
{
public:
    explicit TValueTable(size_t columnCount = 0) : m_columnCount(columnCount) {}

    size_t RowCount() const { return m_rowCount; }
    size_t ColumnCount() const { return m_columnCount; }
    const long double *operator[](size_t row) const
    {
        return m_values.data() + row * m_columnCount;
    }

    void Reserve(size_t rows)
    {
        m_values.reserve(rows * m_columnCount);
        LargePages::Prefer(m_values.data() + m_values.size(),
                           (m_values.capacity() - m_values.size()) * sizeof(long double));
    }
    // Appends a row of zeros and returns it for filling.
    long double *AppendRow()
    {
        m_values.resize(m_values.size() + m_columnCount, 0.0L);
        ++m_rowCount;
        return m_values.data() + (m_rowCount - 1) * m_columnCount;
    }

private:
    size_t m_columnCount;
    size_t m_rowCount = 0;
    std::vector<long double> m_values;
};
