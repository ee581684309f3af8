#include "ParallelTasks.h"

#include "ThreadLimits.h"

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
// starter until the next tick, although other cores are idle (the million-row reading took half as
// long again unplaced): a helper is sent off its starter's core at once. Once it runs elsewhere it
// takes back every core its starter may use, so that it, and the helpers it starts in turn, may
// run on the core of a caller that waits for them.
class THelperPlacement
{
public:
    // By the starter, once the helper exists.
    void SendOff([[maybe_unused]] std::jthread &helper)
    {
#if defined(__linux__)
        const int starter = ::sched_getcpu();
        if (starter >= 0 && ::sched_getaffinity(0, sizeof m_cores, &m_cores) == 0 &&
            CPU_ISSET(starter, &m_cores) && CPU_COUNT(&m_cores) >= 2) {
            cpu_set_t elsewhere = m_cores;
            CPU_CLR(starter, &elsewhere);
            m_sentOff =
                ::pthread_setaffinity_np(helper.native_handle(), sizeof elsewhere, &elsewhere) == 0;
        }
#endif
        m_placed.store(true, std::memory_order_release);
    }

    // By the helper, before its first task.
    void TakeBackCores()
    {
        while (!m_placed.load(std::memory_order_acquire))
            std::this_thread::yield();
#if defined(__linux__)
        if (m_sentOff)
            ::pthread_setaffinity_np(::pthread_self(), sizeof m_cores, &m_cores);
#endif
    }

private:
#if defined(__linux__)
    cpu_set_t m_cores;
#endif
    bool m_sentOff = false;
    std::atomic<bool> m_placed{false};
};

// Starts helpers up to `wanted` while cores are idle and tasks are left for them. A placement
// per helper stays where it is while the helper reads it: the list never grows past `wanted`.
void StartHelpers(TaskQueue &queue, std::vector<std::jthread> &helpers,
                  std::vector<THelperPlacement> &placements, std::size_t wanted)
{
    while (helpers.size() < wanted && queue.AnyLeft() && TakeIdleCore()) {
        THelperPlacement &placement = placements[helpers.size()];
        try {
            helpers.emplace_back([&queue, &placement, limits = ThreadLimits::Current()] {
                ThreadLimits::Set(limits); // the starter's work goes on here
                placement.TakeBackCores();
                queue.RunUntilEmpty();
                GiveBackCore();
            });
        } catch (...) {
            GiveBackCore(); // no thread to be had: the work stays on this one
            return;
        }
        placement.SendOff(helpers.back());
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
    std::vector<THelperPlacement> placements(wanted);
    std::vector<std::jthread> helpers;
    helpers.reserve(wanted);
    StartHelpers(queue, helpers, placements, wanted);
    for (std::size_t k = queue.Take(); k < count; k = queue.Take()) {
        StartHelpers(queue, helpers, placements, wanted);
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
    return std::min({CoreCount() - 1, g_helperLimit.load(std::memory_order_relaxed),
                     ThreadLimits::Current().MaxHelpers});
}

} // namespace ParallelTasks
