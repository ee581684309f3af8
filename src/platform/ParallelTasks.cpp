#include "ParallelTasks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <pthread.h>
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

// What the threads of one run share: the next task to take and the first error.
class TaskQueue
{
public:
    TaskQueue(std::size_t count, const ParallelTasks::Task &task) : m_count(count), m_task(task) {}

    // The next task not yet taken, or count when all are taken.
    std::size_t Take() { return std::min(m_next.fetch_add(1), m_count); }
    // Whether a task is left that no thread has taken yet.
    bool AnyLeft() const { return m_next.load() < m_count; }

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

    // Called once every thread has ended.
    ParallelTasks::Outcome Outcome() const
    {
        return {m_error ? m_firstFailed.load() : m_count, m_error};
    }

private:
    const std::size_t m_count;
    const ParallelTasks::Task &m_task;
    std::atomic<std::size_t> m_next{0};
    std::atomic<std::size_t> m_firstFailed{std::numeric_limits<std::size_t>::max()};
    std::mutex m_mutex;
    std::exception_ptr m_error;
};

// Some schedulers start a new thread on its starter's core and leave it queued there behind the
// starter until the next tick, although other cores are idle: the helper is sent elsewhere at once.
void KeepOffStartersCore(std::jthread &helper)
{
#if defined(__linux__)
    const int starter = ::sched_getcpu();
    cpu_set_t set;
    if (starter < 0 || ::sched_getaffinity(0, sizeof set, &set) != 0 || !CPU_ISSET(starter, &set) ||
        CPU_COUNT(&set) < 2)
        return;
    CPU_CLR(starter, &set);
    ::pthread_setaffinity_np(helper.native_handle(), sizeof set, &set);
#else
    (void)helper;
#endif
}

// Starts helpers up to `wanted` while cores are idle and tasks are left for them.
void StartHelpers(TaskQueue &queue, std::vector<std::jthread> &helpers, std::size_t wanted)
{
    while (helpers.size() < wanted && queue.AnyLeft() && TakeIdleCore()) {
        try {
            helpers.emplace_back([&queue] {
                queue.RunUntilEmpty();
                GiveBackCore();
            });
        } catch (...) {
            GiveBackCore(); // no thread to be had: the work stays on this one
            return;
        }
        KeepOffStartersCore(helpers.back());
    }
}

} // namespace

namespace ParallelTasks {

unsigned CoreCount()
{
    static const unsigned cores = CountCores();
    return cores;
}

bool WorthHelpers(std::size_t points)
{
    return points >= 2 * PointsPerTask;
}

std::size_t TaskCount(std::size_t points)
{
    return std::max<std::size_t>(1, points / PointsPerTask);
}

std::size_t StretchCount(std::size_t points)
{
    return std::max<std::size_t>(1, std::min(points, TaskCount(points) * StretchesPerTask));
}

void Outcome::Raise() const
{
    if (Error)
        std::rethrow_exception(Error);
}

// All helpers start before the first task; before each of its own tasks the calling thread
// starts one more if a core has become idle since, so a nested run picks up a core that an outer
// one frees. Once no task is left, the calling thread lends its core to runs nested in the
// helpers' last tasks until they end.
Outcome RunToFirstError(std::size_t count, const Task &task, std::size_t points)
{
    TaskQueue queue(count, task);
    const std::size_t wanted =
        WorthHelpers(points) && count > 1 ? std::min<std::size_t>(MaxHelpers(), count - 1) : 0;
    std::vector<std::jthread> helpers;
    helpers.reserve(wanted);
    StartHelpers(queue, helpers, wanted);
    for (std::size_t k = queue.Take(); k < count; k = queue.Take()) {
        StartHelpers(queue, helpers, wanted);
        queue.RunTask(k);
    }
    if (!helpers.empty()) {
        GiveBackCore();
        helpers.clear(); // joins
        IdleCores().fetch_sub(1);
    }
    return queue.Outcome();
}

Outcome RunToFirstError(std::size_t count, const Task &task)
{
    return RunToFirstError(count, task, count * PointsPerTask);
}

void Run(std::size_t count, const Task &task, std::size_t points)
{
    RunToFirstError(count, task, points).Raise();
}

void Run(std::size_t count, const Task &task)
{
    RunToFirstError(count, task).Raise();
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
