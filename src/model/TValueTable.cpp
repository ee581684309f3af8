#include "TValueTable.h"

#include "platform/PhysicalMemory.h"

#include <algorithm>

void TValueTable::Reserve(std::size_t rows)
{
    if (rows <= m_reservedRows)
        return;
    // Every cell gets written, so a table beyond the machine's memory is refused before it is
    // allocated, with nothing of the table changed.
    PhysicalMemory::RequireRoomFor(rows, m_columnCount * sizeof(long double));
    // Every reserved cell is written before its row is taken (AppendRow writes zeros).
    LargeArray<long double> grown(rows * m_columnCount, LargePages::Fill::None);
    std::copy_n(m_cells.data(), m_rowCount * m_columnCount, grown.data());
    m_cells = std::move(grown);
    m_reservedRows = rows;
}

long double *TValueTable::AppendRow()
{
    long double *row = AppendRowToWrite();
    std::fill_n(row, m_columnCount, 0.0L);
    return row;
}

long double *TValueTable::AppendRowToWrite()
{
    if (m_rowCount == m_reservedRows)
        Reserve(std::max<std::size_t>(16, 2 * m_reservedRows));
    return ReservedRow(m_rowCount++);
}
