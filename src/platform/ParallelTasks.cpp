#include "ParallelTasks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

unsigned CountCores()
{
#if defined(__linux__)
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// Cores beyond the ones busy with a thread of ours; the program's first thread holds one.
std::atomic<int> &IdleCores()
{
    static std::atomic<int> idle{static_cast<int>(ParallelTasks::CoreCount()) - 1};
    return idle;
}

std::atomic<unsigned> g_helperLimit{ParallelTasks::NoHelperLimit};

bool TakeIdleCore()
{
    std::atomic<int> &idle = IdleCores();
    for (int n = idle.load(); n > 0;)
        if (idle.compare_exchange_weak(n, n - 1))
            return true;
    return false;
}

void GiveBackCore()
{
    IdleCores().fetch_add(1);
}

// What the threads of one Run share: the next task to take and the first error.
class TaskQueue
{
public:
    TaskQueue(std::size_t count, const std::function<void(std::size_t)> &task)
        : m_count(count), m_task(task)
    {
    }

    // The next task not yet taken, or count when all are taken.
    std::size_t Take() { return std::min(m_next.fetch_add(1), m_count); }
    bool MoreAfter(std::size_t k) const { return k + 1 < m_count; }
    std::size_t Count() const { return m_count; }

    void RunTask(std::size_t k)
    {
        if (k > m_firstFailed.load())
            return; // its outcome cannot matter any more
        try {
            m_task(k);
        } catch (...) {
            const std::lock_guard lock(m_mutex);
            if (k < m_firstFailed.load()) {
                m_firstFailed.store(k);
                m_error = std::current_exception();
            }
        }
    }

    void RunUntilEmpty()
    {
        for (std::size_t k = Take(); k < m_count; k = Take())
            RunTask(k);
    }

    void RaiseFirstError() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    const std::size_t m_count;
    const std::function<void(std::size_t)> &m_task;
    std::atomic<std::size_t> m_next{0};
    std::atomic<std::size_t> m_firstFailed{std::numeric_limits<std::size_t>::max()};
    std::mutex m_mutex;
    std::exception_ptr m_error;
};

} // namespace

namespace ParallelTasks {

unsigned CoreCount()
{
    static const unsigned cores = CountCores();
    return cores;
}

// Before each of its own tasks the calling thread starts a helper if a core has become idle
// and a further task is left for it, so a nested Run picks up a core that an outer one frees.
void Run(std::size_t count, const std::function<void(std::size_t)> &task, bool useHelpers)
{
    TaskQueue queue(count, task);
    const std::size_t maxHelpers = useHelpers ? MaxHelpers() : 0;
    std::vector<std::jthread> helpers;
    helpers.reserve(maxHelpers);
    for (std::size_t k = queue.Take(); k < count; k = queue.Take()) {
        if (queue.MoreAfter(k) && helpers.size() < maxHelpers && TakeIdleCore()) {
            try {
                helpers.emplace_back([&queue] {
                    queue.RunUntilEmpty();
                    GiveBackCore();
                });
            } catch (...) {
                GiveBackCore(); // no thread to be had: the work stays on this one
            }
        }
        queue.RunTask(k);
    }
    helpers.clear(); // joins
    queue.RaiseFirstError();
}

std::size_t TaskCount(std::size_t items, std::size_t itemsPerTask)
{
    return std::max<std::size_t>(1, items / std::max<std::size_t>(1, itemsPerTask));
}

void LimitHelpers(unsigned maxHelpers)
{
    g_helperLimit.store(maxHelpers, std::memory_order_relaxed);
}

unsigned MaxHelpers()
{
    return std::min(CoreCount() - 1, g_helperLimit.load(std::memory_order_relaxed));
}

} // namespace ParallelTasks
