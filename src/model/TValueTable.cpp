#include "TValueTable.h"

#include "platform/LargePages.h"

#include <algorithm>

void TValueTable::Reserve(std::size_t rows)
{
    if (rows <= m_reservedRows)
        return;
    const std::size_t cells = rows * m_columnCount;
    auto grown = std::make_unique_for_overwrite<long double[]>(cells);
    LargePages::Prefer(grown.get(), cells * sizeof(long double));
    std::copy_n(m_cells.get(), m_rowCount * m_columnCount, grown.get());
    m_cells = std::move(grown);
    m_reservedRows = rows;
}

long double *TValueTable::AppendRow()
{
    if (m_rowCount == m_reservedRows)
        Reserve(std::max<std::size_t>(16, 2 * m_reservedRows));
    long double *row = ReservedRow(m_rowCount++);
    std::fill_n(row, m_columnCount, 0.0L);
    return row;
}
