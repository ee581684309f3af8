#include "TValueTable.h"

#include "platform/PhysicalMemory.h"

#include <algorithm>
#include <utility>

TValueTable::TValueTable(TValueTable &&other) noexcept
    : m_columnCount(other.m_columnCount), m_rowCount(other.m_rowCount),
      m_reservedRows(other.m_reservedRows), m_order(other.m_order.load(std::memory_order_relaxed)),
      m_cells(std::move(other.m_cells))
{
    other.m_rowCount = 0;
    other.m_reservedRows = 0;
    other.Forget();
}

TValueTable &TValueTable::operator=(TValueTable &&other) noexcept
{
    m_columnCount = other.m_columnCount;
    m_rowCount = std::exchange(other.m_rowCount, 0);
    m_reservedRows = std::exchange(other.m_reservedRows, 0);
    m_order.store(other.m_order.load(std::memory_order_relaxed), std::memory_order_relaxed);
    other.Forget();
    m_cells = std::move(other.m_cells);
    return *this;
}

void TValueTable::Reserve(std::size_t rows)
{
    Forget();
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
    Forget();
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
    Forget();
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

void TValueTable::TakeReservedRows(std::size_t rows,
                                   std::span<const std::optional<StretchOrder>> stretches)
{
    m_rowCount = rows;
    m_order.store(OrderOfStretches(stretches), std::memory_order_relaxed);
}

// Stretches that follow one another from row 0 to the last row taken ascend together when each
// ascends and each meets the one before in order.
TValueTable::Order
TValueTable::OrderOfStretches(std::span<const std::optional<StretchOrder>> stretches) const
{
    if (stretches.empty())
        return Order::Unknown;
    std::size_t next = 0;
    bool ascending = true;
    for (const std::optional<StretchOrder> &judged : stretches) {
        if (!judged || judged->m_begin != next || judged->m_end < judged->m_begin)
            return Order::Unknown;
        const StretchOrder &stretch = *judged;
        const bool joined =
            next == 0 || stretch.m_end == next || FirstColumnAscends(next - 1, next + 1);
        ascending = ascending && stretch.m_ascends && joined;
        next = stretch.m_end;
    }
    if (next != m_rowCount)
        return Order::Unknown;
    return ascending ? Order::Ascending : Order::NotAscending;
}

// Several threads may find the order at once; they find the same.
bool TValueTable::FirstColumnAscending() const
{
    Order order = m_order.load(std::memory_order_relaxed);
    if (order == Order::Unknown) {
        order = FirstColumnAscends(0, m_rowCount) ? Order::Ascending : Order::NotAscending;
        m_order.store(order, std::memory_order_relaxed);
    }
    return order == Order::Ascending;
}
