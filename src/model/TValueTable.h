#pragma once

#include "platform/LargeArray.h"

#include <cstddef>

// Rows × columns of 80-bit numbers in one block, so a million-row file is one allocation.
// Read as table[row][column]. Reserved room is fresh memory, not cleared: a row costs its pages
// only when it is written, and it is written once.
class TValueTable
{
public:
    explicit TValueTable(std::size_t columnCount = 0) : m_columnCount(columnCount) {}

    std::size_t RowCount() const { return m_rowCount; }
    std::size_t ColumnCount() const { return m_columnCount; }
    const long double *operator[](std::size_t row) const
    {
        return m_cells.data() + row * m_columnCount;
    }

    // Room for rows rows in all, so that appending up to there moves nothing. Raises
    // EOutOfMemory when the table would need more than the machine's memory.
    void Reserve(std::size_t rows);
    // Appends a row of zeros and returns it for filling.
    long double *AppendRow();
    // Appends a row for a caller that writes every one of its cells.
    long double *AppendRowToWrite();

    // Rows filled in place, in any order and from several threads: row r (below the reserved
    // rows) for writing, then TakeReservedRows(n) once the first n rows have every cell written.
    long double *ReservedRow(std::size_t row) { return m_cells.data() + row * m_columnCount; }
    void TakeReservedRows(std::size_t rows) { m_rowCount = rows; }

private:
    std::size_t m_columnCount;
    std::size_t m_rowCount = 0;
    std::size_t m_reservedRows = 0;
    LargeArray<long double> m_cells;
};
