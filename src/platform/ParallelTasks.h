#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

// Big work spread over the machine's cores with plain threads. A caller cuts its work into
// tasks numbered in their sequential order; a run starts its helper threads at once, and the
// calling thread and the helpers all take the next task not yet taken. Helpers are limited to
// the cores there are: a run inside a task gets a helper only when a core is idle (a thread that
// waits for its helpers leaves its core idle), so nested work never oversubscribes the machine,
// and a single task never starts a thread.
namespace ParallelTasks {

// The cores this process may run on (at least 1).
unsigned CoreCount();

// Work is counted in points of a spectrum; reading text costs about a point per
// TextBytesPerPoint bytes. A thread pays for itself from two tasks of PointsPerTask on.
constexpr std::size_t PointsPerTask = 16384;
constexpr std::size_t TextBytesPerPoint = 64;
constexpr std::size_t TextBytesPerTask = PointsPerTask * TextBytesPerPoint;

// Whether work of this many points pays for helper threads.
bool WorthHelpers(std::size_t points);

// The number of tasks of about PointsPerTask each for that many points: one below two tasks.
std::size_t TaskCount(std::size_t points);

using Task = std::function<void(std::size_t)>;

// How a run of tasks ended, as a loop over them in order would have met it: the lowest-numbered
// task that raised, with its error. Every task before it has run and ended well; tasks after it
// may or may not have run.
struct Outcome
{
    std::size_t FailedTask; // the task count when none raised
    std::exception_ptr Error;

    bool Failed() const { return Error != nullptr; }
    // Raises the error, if there is one.
    void Raise() const;
};

// Runs task(0) … task(count − 1) and returns when all have ended, with helpers when the tasks
// together hold `points` worth of them (WorthHelpers); else all on the calling thread, in order.
[[nodiscard]] Outcome RunToFirstError(std::size_t count, const Task &task, std::size_t points);
// Tasks cut to about PointsPerTask (or TextBytesPerTask) each: helpers from two tasks on.
[[nodiscard]] Outcome RunToFirstError(std::size_t count, const Task &task);
// The same, raising the outcome's error.
void Run(std::size_t count, const Task &task, std::size_t points);
void Run(std::size_t count, const Task &task);

// Where a search in index order stopped: at Index because stop(Index) held, or because it raised
// Error; at the search's end when it held nowhere.
struct Found
{
    std::size_t Index;
    std::exception_ptr Error;
};

// The first i of begin … end − 1 at which stop(i) holds or raises, as a loop in index order meets
// it; stretches of about PointsPerTask are searched in parallel, and the stretches behind one
// that stopped are left alone.
template <typename Stop> Found FindFirst(std::size_t begin, std::size_t end, Stop stop);

// A stretch's points may each cost as much as a logarithm, and a run ends with its slowest
// thread: stretches are a quarter of PointsPerTask, so the threads' last ones end close together.
constexpr std::size_t StretchesPerTask = 4;
// The number of stretches for that many points: StretchesPerTask per task, at most one per point.
std::size_t StretchCount(std::size_t points);

// body(first, last) on StretchCount(count) stretches that together are 0 … count − 1, as a run
// of tasks: raises the error that running them in order meets first.
template <typename Body> void ForEachStretch(std::size_t count, Body body);

// Caps the helpers of every later run, for a process that must not start threads (a fuzz run
// cuts tiny inputs into many parts, and a thread costs more than its work); 0 runs everything on
// the calling thread. NoHelperLimit lifts the cap.
constexpr unsigned NoHelperLimit = ~0u;
void LimitHelpers(unsigned maxHelpers);
// The helpers a run may start at most: the cores beyond the first, within that limit and the
// calling thread's own (ThreadLimits).
unsigned MaxHelpers();

template <typename Body> void ForEachStretch(std::size_t count, Body body)
{
    const std::size_t parts = StretchCount(count);
    Run(
        parts, [&](std::size_t k) { body(count * k / parts, count * (k + 1) / parts); }, count);
}

template <typename Stop> Found FindFirst(std::size_t begin, std::size_t end, Stop stop)
{
    const std::size_t count = end > begin ? end - begin : 0;
    const std::size_t parts = TaskCount(count);
    std::vector<Found> found(parts, Found{end, nullptr});
    std::atomic<std::size_t> firstStopped{parts};
    Run(parts, [&](std::size_t k) {
        if (k > firstStopped.load(std::memory_order_relaxed))
            return;
        const std::size_t last = begin + count * (k + 1) / parts;
        // A copy of its own: what the test holds can stay in registers through the loop.
        const Stop stopHere = stop;
        for (std::size_t i = begin + count * k / parts; i < last; ++i) {
            try {
                if (!stopHere(i))
                    continue;
            } catch (...) {
                found[k].Error = std::current_exception();
            }
            found[k].Index = i;
            std::size_t f = firstStopped.load();
            while (k < f && !firstStopped.compare_exchange_weak(f, k)) {
            }
            return;
        }
    });
    const std::size_t k = firstStopped.load();
    return k < parts ? found[k] : Found{end, nullptr};
}

} // namespace ParallelTasks
