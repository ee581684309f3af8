#pragma once

#include <cstddef>
#include <functional>

// Big work spread over the machine's cores with plain threads. A caller cuts its work into
// tasks numbered in their sequential order; Run runs them on the calling thread and on helper
// threads, which all take the next task not yet taken. Helpers are limited to the cores there
// are: a Run inside a task gets a helper only when a core is idle, so nested work never
// oversubscribes the machine, and a single task never starts a thread.
namespace ParallelTasks {

// The cores this process may run on (at least 1).
unsigned CoreCount();

// Runs task(0) … task(count − 1) and returns when all have ended; without helpers (work too
// small to pay for a thread) all on the calling thread, in order. Errors behave as in a loop
// that stops at its first error: when tasks raise, the error of the lowest-numbered one is
// raised, and tasks numbered after a failed one may or may not have run.
void Run(std::size_t count, const std::function<void(std::size_t)> &task, bool useHelpers = true);

// The number of tasks for items worth itemsPerTask each: one task below two such shares.
std::size_t TaskCount(std::size_t items, std::size_t itemsPerTask);

// Caps the helpers of every later Run, for a process that must not start threads (a fuzz run
// cuts tiny inputs into many parts, and a thread costs more than its work); 0 runs everything on
// the calling thread. NoHelperLimit lifts the cap.
constexpr unsigned NoHelperLimit = ~0u;
void LimitHelpers(unsigned maxHelpers);
// The helpers a Run may start at most: the cores beyond the first, within that limit.
unsigned MaxHelpers();

} // namespace ParallelTasks
