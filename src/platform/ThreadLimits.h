#pragma once

#include <cstddef>

// What one thread's work may take of the machine, for a host process (a Python interpreter, a
// Dask worker) that runs several pieces of work side by side: each sets its own limits for its
// thread, and the parallel loop hands them on to the helpers it starts for that work.
struct TThreadLimits
{
    static constexpr unsigned AnyHelpers = ~0u;

    unsigned MaxHelpers = AnyHelpers; // helper threads each run may start at most (0: none)
    std::size_t MemoryBytes = 0;      // the memory the work counts with; 0 for the machine's

    bool operator==(const TThreadLimits &) const = default;
};

namespace ThreadLimits {

// The calling thread's limits: none until it sets them.
const TThreadLimits &Current();
// Sets the calling thread's limits and returns those it had.
TThreadLimits Set(const TThreadLimits &limits);

} // namespace ThreadLimits
