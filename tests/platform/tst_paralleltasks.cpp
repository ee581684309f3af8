#include "platform/Exceptions.h"
#include "platform/ParallelTasks.h"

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

QTEST_GUILESS_MAIN(TestParallelTasks)
#include "tst_paralleltasks.moc"
