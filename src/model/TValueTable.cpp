#include "TValueTable.h"

#include "platform/PhysicalMemory.h"

#include <algorithm>

void TValueTable::Reserve(std::size_t rows)
{
    m_firstColumnAscending = false;
    if (rows <= m_reservedRows)
        return;
    // Every cell gets written, so a table beyond the machine's memory is refused before it is
    // allocated, with nothing of the table changed.
    PhysicalMemory::RequireRoomFor(rows, RowBytes());
    // Every reserved cell is written before its row is taken (AppendRow writes zeros).
    LargeArray<unsigned char> grown(rows * RowBytes());
    std::copy_n(m_cells.data(), m_rowCount * RowBytes(), grown.data());
    m_cells = std::move(grown);
    m_reservedRows = rows;
}

bool TValueTable::ReserveAddressSpace(std::size_t rows)
{
    m_firstColumnAscending = false;
    if (m_rowCount > 0 || rows > PhysicalMemory::Bytes() / std::max<std::size_t>(1, RowBytes()))
        return false;
    LargeArray<unsigned char> room = LargeArray<unsigned char>::Reserved(rows * RowBytes());
    if (room.size() == 0 && rows * RowBytes() > 0)
        return false;
    m_cells = std::move(room);
    m_reservedRows = rows;
    return true;
}

void TValueTable::ReleaseRoomBeyondRows()
{
    m_cells.Shrink(m_rowCount * RowBytes());
    m_reservedRows = m_rowCount;
}

TValueTable::Row TValueTable::AppendRow()
{
    const Row row = AppendRowToWrite();
    for (std::size_t c = 0; c < m_columnCount; ++c)
        row.Set(c, 0.0L);
    return row;
}

TValueTable::Row TValueTable::AppendRowToWrite()
{
    m_firstColumnAscending = false;
    if (m_rowCount == m_reservedRows)
        Reserve(std::max<std::size_t>(16, 2 * m_reservedRows));
    return ReservedRow(m_rowCount++);
}

// Numbers whose bits ascend from a positive finite first to a positive finite last are all
// positive and finite, and ascend.
bool TValueTable::FirstColumnAscends(std::size_t begin, std::size_t end) const
{
    if (m_columnCount == 0)
        return false;
    if (begin == end)
        return true;
    const unsigned char *const first = m_cells.data() + begin * RowBytes();
    const unsigned char *const last = m_cells.data() + (end - 1) * RowBytes();
    if (!PackedLongDouble::PositiveFinite(first) || !PackedLongDouble::PositiveFinite(last))
        return false;
    unsigned __int128 previous = 0;
    for (const unsigned char *cell = first; cell <= last; cell += RowBytes()) {
        const unsigned __int128 bits = PackedLongDouble::Bits(cell);
        if (bits < previous)
            return false;
        previous = bits;
    }
    return true;
}
