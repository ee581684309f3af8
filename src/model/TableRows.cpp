/*
 * Reduces row numbers to a set and copies a table without them; Without walks the table and the
 * list in step, so it relies on the order that Normalised gives.
 */
#include "TableRows.h"

#include <algorithm>
#include <cstring>

namespace TableRows {

std::vector<std::size_t> Normalised(std::vector<std::size_t> rows, std::size_t rowCount)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // lower_bound needs the sort above: with rowCount 5, {7, 2, 2} is {2, 7} here and becomes {2}.
    rows.erase(std::lower_bound(rows.begin(), rows.end(), rowCount), rows.end());
    return rows;
}

std::unique_ptr<TXasData> Without(const TXasData &data, const std::vector<std::size_t> &rows)
{
    auto kept = std::make_unique<TXasData>();
    kept->Comments = data.Comments;
    kept->Columns = data.Columns;
    kept->Parameters = data.Parameters;
    kept->Metadata = data.Metadata;
    const TValueTable &from = data.Values;
    TValueTable &to = kept->Values;
    to = TValueTable(from.ColumnCount());
    to.Reserve(from.RowCount() - std::min(rows.size(), from.RowCount()));
    auto removed = rows.begin();
    for (std::size_t r = 0; r < from.RowCount(); ++r) {
        // A repeated or out-of-order row would stall this cursor, and the listed rows after it
        // would stay in the copy.
        if (removed != rows.end() && *removed == r) {
            ++removed;
            continue;
        }
        std::memcpy(to.AppendRowToWrite().Cell(0), from.CellData() + r * from.RowBytes(),
                    from.RowBytes());
    }
    return kept;
}

} // namespace TableRows
