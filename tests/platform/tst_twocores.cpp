#include "platform/ParallelTasks.h"

#include <QTest>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <sched.h>

// The parallel loop on a machine of two cores, which this process becomes before its first run
// counts them: where a run nested in a helper's task may run.
class TestTwoCores : public QObject
{
    Q_OBJECT

private slots:
    void nestedRunBesideItsParent();
};

namespace {

cpu_set_t OwnCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    ::sched_getaffinity(0, sizeof cores, &cores);
    return cores;
}

// The first two cores this process may use; false when it has fewer.
bool KeepTwoCores()
{
    const cpu_set_t all = OwnCores();
    cpu_set_t two;
    CPU_ZERO(&two);
    int kept = 0;
    for (int core = 0; core < CPU_SETSIZE && kept < 2; ++core) {
        if (CPU_ISSET(core, &all)) {
            CPU_SET(core, &two);
            ++kept;
        }
    }
    return kept == 2 && ::sched_setaffinity(0, sizeof two, &two) == 0;
}

} // namespace

// Once no task is left, the calling thread lends its core to a run nested in its helper's task:
// the helper and the thread its run starts must then be free to run on the two cores at once,
// not both on the helper's. The caller's own task waits until the helper has begun, so that each
// takes one; the nested run's tasks sleep, so it starts its helper once the caller's core is free.
void TestTwoCores::nestedRunBesideItsParent()
{
    if (ParallelTasks::CoreCount() != 2)
        QSKIP("this machine has one core");
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex mutex;
    std::condition_variable begun;
    int outerBegun = 0;
    std::set<std::thread::id> nestedThreads;
    std::vector<cpu_set_t> nestedCores;
    ParallelTasks::Run(2, [&](size_t) {
        std::unique_lock lock(mutex);
        ++outerBegun;
        begun.notify_all();
        begun.wait_for(lock, std::chrono::seconds(30), [&] { return outerBegun == 2; });
        if (std::this_thread::get_id() == caller)
            return;
        lock.unlock();
        ParallelTasks::Run(200, [&](size_t) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const std::lock_guard inner(mutex);
            if (nestedThreads.insert(std::this_thread::get_id()).second)
                nestedCores.push_back(OwnCores());
        });
    });
    QVERIFY2(nestedThreads.size() == 2, "the nested run got no helper on the lent core");
    cpu_set_t together;
    CPU_ZERO(&together);
    for (const cpu_set_t &cores : nestedCores) {
        QVERIFY(CPU_COUNT(&cores) > 0);
        CPU_OR(&together, &together, &cores);
    }
    QCOMPARE(CPU_COUNT(&together), 2);
}

int main(int argc, char *argv[])
{
    KeepTwoCores();
    TestTwoCores test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_twocores.moc"
