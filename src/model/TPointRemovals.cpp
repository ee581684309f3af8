/*
 * Removes single points by adding their source row to the spectrum's own removed rows and stacking
 * the pair of spectrum and row, which undo pops again. The stack holds plain pointers that undo
 * follows, so Forget must run before a spectrum is destroyed.
 */
#include "TPointRemovals.h"

#include "TXasObject.h"

#include <algorithm>

void TPointRemovals::Remove(TXasObject &xas, std::size_t point)
{
    const std::size_t row = xas.RowNumber(point);
    std::vector<std::size_t> rows = xas.RemovedRows();
    rows.push_back(row);
    xas.SetRemovedRows(std::move(rows));
    m_removals.push_back({&xas, row});
}

bool TPointRemovals::UndoLast()
{
    while (!m_removals.empty()) {
        const Removal last = m_removals.back();
        m_removals.pop_back();
        std::vector<std::size_t> rows = last.xas->RemovedRows();
        const auto at = std::find(rows.begin(), rows.end(), last.row);
        // A stale entry is dropped for good and the loop tries the one before it.
        if (at == rows.end())
            continue; // restored since
        rows.erase(at);
        last.xas->SetRemovedRows(std::move(rows));
        return true;
    }
    return false;
}

void TPointRemovals::RestoreAll(TXasObject &xas)
{
    xas.SetRemovedRows({});
    Forget(xas);
}

void TPointRemovals::Forget(const TXasObject &xas)
{
    std::erase_if(m_removals, [&xas](const Removal &removal) { return removal.xas == &xas; });
}
