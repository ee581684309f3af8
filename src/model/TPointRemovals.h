#pragma once

#include <cstddef>
#include <vector>

class TXasObject;

// The points a user removed one at a time, latest last, so that the last removal can be undone.
// The spectra's removed rows themselves are their own (TXasObject::RemovedRows); this only
// remembers the order.
class TPointRemovals
{
public:
    // Removes point i of the spectrum (its source row) and remembers it.
    void Remove(TXasObject &xas, std::size_t point);
    // Puts the last removed point still removed back; false when there is none.
    bool UndoLast();
    // Every removed point of the spectrum back, also those a project held.
    void RestoreAll(TXasObject &xas);
    // The spectrum leaves the list: nothing of it is remembered.
    void Forget(const TXasObject &xas);
    // The list is emptied.
    void Clear() { m_removals.clear(); }

private:
    struct Removal
    {
        TXasObject *xas;
        std::size_t row;
    };
    std::vector<Removal> m_removals;
};
