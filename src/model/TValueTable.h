#pragma once

#include "platform/LargeArray.h"
#include "platform/PackedLongDouble.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Rows × columns of 80-bit numbers in one block, so a million-row file is one allocation. Each
// cell holds a number's ten bytes (PackedLongDouble). Read as table[row][column]. Reserved room
// is fresh memory, not cleared: a row costs its pages only when it is written, and it is written
// once.
class TValueTable
{
public:
    static constexpr std::size_t CellBytes = PackedLongDouble::Bytes;

    // One row's cells, read by value.
    class ConstRow
    {
    public:
        explicit ConstRow(const unsigned char *cells) : m_cells(cells) {}
        long double operator[](std::size_t column) const
        {
            return PackedLongDouble::Load(m_cells + column * CellBytes);
        }

    private:
        const unsigned char *m_cells;
    };

    // One row's cells, written by value.
    class Row
    {
    public:
        explicit Row(unsigned char *cells) : m_cells(cells) {}
        void Set(std::size_t column, long double value) const
        {
            PackedLongDouble::Store(Cell(column), value);
        }
        // The cell's ten bytes, for a reader that stores a number there itself.
        unsigned char *Cell(std::size_t column) const { return m_cells + column * CellBytes; }

    private:
        unsigned char *m_cells;
    };

    explicit TValueTable(std::size_t columnCount = 0) : m_columnCount(columnCount) {}
    TValueTable(TValueTable &&other) noexcept;
    TValueTable &operator=(TValueTable &&other) noexcept;

    std::size_t RowCount() const { return m_rowCount; }
    std::size_t ColumnCount() const { return m_columnCount; }
    std::size_t RowBytes() const { return m_columnCount * CellBytes; }
    ConstRow operator[](std::size_t row) const
    {
        return ConstRow(m_cells.data() + row * RowBytes());
    }

    // Room for rows rows in all, so that appending up to there moves nothing. Raises
    // EOutOfMemory when the table would need more than the machine's memory.
    void Reserve(std::size_t rows);
    // Appends a row of zeros and returns it for filling.
    Row AppendRow();
    // Appends a row for a caller that writes every one of its cells.
    Row AppendRowToWrite();

    // Whether the energies of rows begin … end − 1 ascend, as the table found them. A reader that
    // fills reserved rows in stretches asks this of each stretch while its rows are still in the
    // cache, and hands the answers to TakeReservedRows.
    class StretchOrder
    {
    private:
        friend class TValueTable;
        StretchOrder(std::size_t begin, std::size_t end, bool ascends)
            : m_begin(begin), m_end(end), m_ascends(ascends)
        {
        }
        std::size_t m_begin;
        std::size_t m_end;
        bool m_ascends;
    };
    StretchOrder OrderOf(std::size_t begin, std::size_t end) const
    {
        return StretchOrder(begin, end, FirstColumnAscends(begin, end));
    }

    // Rows filled in place, in any order and from several threads: row r (below the reserved
    // rows) for writing, then TakeReservedRows(n) once the first n rows have every cell written.
    // Stretches that cover those rows in order, each judged by OrderOf after it was written,
    // spare FirstColumnAscending its pass over the rows (one not judged leaves that to it).
    Row ReservedRow(std::size_t row) { return Row(m_cells.data() + row * RowBytes()); }
    void TakeReservedRows(std::size_t rows,
                          std::span<const std::optional<StretchOrder>> stretches = {});

    // For a reader that knows a bound of its rows but not their number: room for up to `rows`
    // rows of an empty table in address space only, each row taking memory as it is written;
    // after TakeReservedRows the reader gives the room beyond them back. False, nothing changed,
    // when so many rows would need more than the machine's memory (the reader counts them then)
    // or the system gives no such room.
    bool ReserveAddressSpace(std::size_t rows);
    void ReleaseRoomBeyondRows();

    // Whether the energies of all rows ascend (FirstColumnAscends), so that a search may halve
    // the rows instead of looking at each of them. Found at the first question and kept until
    // rows are appended, reserved or taken; the threads of one search may ask at once.
    bool FirstColumnAscending() const;

    // The cells' bytes, row after row, for copying whole tables: those of the rows taken, and the
    // reserved room to be filled before TakeReservedRows.
    const unsigned char *CellData() const { return m_cells.data(); }
    unsigned char *ReservedCellData() { return m_cells.data(); }

private:
    enum class Order : std::uint8_t { Unknown, Ascending, NotAscending };

    // Whether column 0 of rows begin … end − 1 holds positive finite numbers, none below the one
    // before, judged from the cells' bits.
    bool FirstColumnAscends(std::size_t begin, std::size_t end) const;
    Order OrderOfStretches(std::span<const std::optional<StretchOrder>> stretches) const;
    void Forget() { m_order.store(Order::Unknown, std::memory_order_relaxed); }

    std::size_t m_columnCount;
    std::size_t m_rowCount = 0;
    std::size_t m_reservedRows = 0;
    mutable std::atomic<Order> m_order = Order::Unknown;
    LargeArray<unsigned char> m_cells;
};
