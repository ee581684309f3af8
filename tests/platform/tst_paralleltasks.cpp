#include "platform/Exceptions.h"
#include "platform/ParallelTasks.h"
#include "platform/PhysicalMemory.h"
#include "platform/ThreadLimits.h"

#include "TestSupport.h"

#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

class TestParallelTasks : public QObject
{
    Q_OBJECT

private slots:
    void everyTaskOnce_data();
    void everyTaskOnce();
    void firstErrorInOrder();
    void helpersJoinAtOnce();
    void nestedRunsFinish();
    void findFirstAsInOrder_data();
    void findFirstAsInOrder();
    void threadLimitsReachHelpers_data();
    void threadLimitsReachHelpers();
};

void TestParallelTasks::everyTaskOnce_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("helpers");
    QTest::addColumn<unsigned>("helperLimit");

    const unsigned none = ParallelTasks::NoHelperLimit;
    QTest::newRow("no task") << 0 << true << none;
    QTest::newRow("one task") << 1 << true << none;
    QTest::newRow("many tasks") << 1000 << true << none;
    QTest::newRow("many tasks without helpers") << 1000 << false << none;
    QTest::newRow("many tasks, helpers limited to none") << 1000 << true << 0u;
}

// Without helpers the tasks run in order on the calling thread.
void TestParallelTasks::everyTaskOnce()
{
    QFETCH(int, count);
    QFETCH(bool, helpers);
    QFETCH(unsigned, helperLimit);
    ParallelTasks::LimitHelpers(helperLimit);
    const auto unlimited =
        qScopeGuard([] { ParallelTasks::LimitHelpers(ParallelTasks::NoHelperLimit); });
    helpers = helpers && helperLimit > 0;
    std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
    std::vector<size_t> order;
    std::atomic<bool> elsewhere = false;
    const std::thread::id caller = std::this_thread::get_id();
    const std::size_t points = helpers ? 2 * ParallelTasks::PointsPerTask : 0;
    ParallelTasks::Run(
        static_cast<size_t>(count),
        [&](size_t k) {
            ++runs[k];
            if (std::this_thread::get_id() != caller)
                elsewhere = true;
            else
                order.push_back(k);
        },
        points);
    for (const auto &run : runs)
        QCOMPARE(run.load(), 1);
    if (!helpers) {
        QVERIFY(!elsewhere);
        for (size_t k = 0; k < order.size(); ++k)
            QCOMPARE(order[k], k);
    }
}

// Task 20 fails late, task 150 at once: the error is task 20's, as a loop would meet it, and
// every task before it has run.
void TestParallelTasks::firstErrorInOrder()
{
    std::vector<std::atomic<int>> runs(200);
    const ParallelTasks::Outcome outcome =
        ParallelTasks::RunToFirstError(runs.size(), [&](size_t k) {
            ++runs[k];
            if (k == 20) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                throw EZeroDivide();
            }
            if (k == 150)
                throw EOverflow();
        });
    QCOMPARE(outcome.FailedTask, size_t(20));
    QCOMPARE(TestSupport::RaisedMessage([&] { outcome.Raise(); }),
             QString("Gleitkommadivision durch Null"));
    for (size_t k = 0; k <= 20; ++k)
        QCOMPARE(runs[k].load(), 1);
}

// Every task waits until all have begun, so the run ends only if each ran on a thread of its
// own: helpers that never start, or start one after another, stall it until the wait gives up.
void TestParallelTasks::helpersJoinAtOnce()
{
    if (ParallelTasks::MaxHelpers() == 0)
        QSKIP("one core: no helper is ever started");
    const size_t threads = std::min<size_t>(ParallelTasks::MaxHelpers() + 1, 8);
    std::mutex mutex;
    std::condition_variable allBegun;
    std::set<std::thread::id> seen;
    bool stalled = false;
    ParallelTasks::Run(threads, [&](size_t) {
        std::unique_lock lock(mutex);
        seen.insert(std::this_thread::get_id());
        allBegun.notify_all();
        if (!allBegun.wait_for(lock, std::chrono::seconds(30),
                               [&] { return seen.size() == threads; }))
            stalled = true;
    });
    QVERIFY(!stalled);
    QCOMPARE(seen.size(), threads);
}

// Runs inside tasks share the cores with the run around them and all end.
void TestParallelTasks::nestedRunsFinish()
{
    std::atomic<int> inner = 0;
    ParallelTasks::Run(8, [&](size_t) { ParallelTasks::Run(100, [&](size_t) { ++inner; }); });
    QCOMPARE(inner.load(), 800);
}

using IndexList = QList<size_t>;

void TestParallelTasks::findFirstAsInOrder_data()
{
    QTest::addColumn<size_t>("count");
    QTest::addColumn<IndexList>("stops");
    QTest::addColumn<IndexList>("raises");
    QTest::addColumn<IndexList>("slow"); // indexes whose test takes 30 ms
    QTest::addColumn<size_t>("found");
    QTest::addColumn<bool>("raised");

    // Searched from 7 on; 100,000 indexes are several stretches.
    const IndexList none;
    QTest::newRow("nowhere: the end")
        << size_t(100000) << none << none << none << size_t(100007) << false;
    QTest::newRow("in the last stretch")
        << size_t(100000) << IndexList{100006} << none << none << size_t(100006) << false;
    QTest::newRow("the first of several") << size_t(100000) << IndexList{70000, 20000, 50000}
                                          << none << none << size_t(20000) << false;
    QTest::newRow("a raise before a stop")
        << size_t(100000) << IndexList{60000} << IndexList{30000, 90000} << none << size_t(30000)
        << true;
    QTest::newRow("a stop before a raise")
        << size_t(100000) << IndexList{10} << IndexList{11, 99999} << none << size_t(10) << false;
    // The first stretch waits 30 ms at its start, so that a helper takes a later one, which stops
    // or raises only after waiting 60 ms, when the first stretch has stopped.
    QTest::newRow("a later stretch stopping last does not win")
        << size_t(100000) << IndexList{8, 60000} << none << IndexList{7, 59999, 60000} << size_t(8)
        << false;
    QTest::newRow("a later stretch raising last does not win")
        << size_t(100000) << IndexList{8} << IndexList{60000} << IndexList{7, 59999, 60000}
        << size_t(8) << false;
    QTest::newRow("short, on the calling thread")
        << size_t(10) << IndexList{12, 9} << none << none << size_t(9) << false;
    QTest::newRow("empty") << size_t(0) << none << none << none << size_t(7) << false;
}

void TestParallelTasks::findFirstAsInOrder()
{
    QFETCH(size_t, count);
    QFETCH(IndexList, stops);
    QFETCH(IndexList, raises);
    QFETCH(IndexList, slow);
    QFETCH(size_t, found);
    QFETCH(bool, raised);
    const ParallelTasks::Found result = ParallelTasks::FindFirst(7, 7 + count, [&](size_t i) {
        if (slow.contains(i))
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        if (raises.contains(i))
            throw EOverflow();
        return stops.contains(i);
    });
    QCOMPARE(result.Index, found);
    QCOMPARE(result.Error != nullptr, raised);
}

void TestParallelTasks::threadLimitsReachHelpers_data()
{
    QTest::addColumn<unsigned>("maxHelpers");
    QTest::newRow("no helper") << 0u;
    QTest::newRow("one helper") << 1u;
}

// A thread's limits hold for its whole run: a run starts at most its helpers, and the memory
// figure reaches runs nested in the helpers' tasks; another thread's work keeps its own.
void TestParallelTasks::threadLimitsReachHelpers()
{
    QFETCH(unsigned, maxHelpers);
    const std::size_t memory = 123456;
    const TThreadLimits before = ThreadLimits::Set({maxHelpers, memory});
    const auto restore = qScopeGuard([&] { ThreadLimits::Set(before); });
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::atomic<bool> otherMemory = false;
    const std::size_t points = 2 * ParallelTasks::PointsPerTask;
    ParallelTasks::Run(
        64,
        [&](size_t) {
            {
                const std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
            }
            ParallelTasks::Run(
                8,
                [&](size_t) {
                    if (PhysicalMemory::Bytes() != memory)
                        otherMemory = true;
                },
                points);
        },
        points);
    QVERIFY(!otherMemory);
    QVERIFY(threads.size() <= maxHelpers + 1);
    bool otherThreadFree = false;
    std::thread([&] { otherThreadFree = ThreadLimits::Current() == TThreadLimits{}; }).join();
    QVERIFY(otherThreadFree);
}

QTEST_GUILESS_MAIN(TestParallelTasks)
#include "tst_paralleltasks.moc"
