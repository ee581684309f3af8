/*
 * Checks through the static Allocate and Release that the pool hands out zeroed, aligned, separate
 * blocks, refuses sizes above its limit and can be shared by threads. Blocks are filled with a
 * nonzero pattern before they go back, so memory handed out again without being cleared is caught
 * by AllZero. The tests share the pool's state, so the order they run in decides which memory is
 * already used.
 */
#include "platform/SmallBlockPool.h"

#include <QTest>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace {

// True for 0 bytes, as std::all_of is on an empty range, so an empty block passes without being
// read.
bool AllZero(const void *block, std::size_t bytes)
{
    const auto *p = static_cast<const unsigned char *>(block);
    return std::all_of(p, p + bytes, [](unsigned char b) { return b == 0; });
}

} // namespace

class TestSmallBlockPool : public QObject
{
    Q_OBJECT

private slots:
    void blocksAreZeroAndApart_data();
    void blocksAreZeroAndApart();
    void tooLargeRefused();
    void concurrentUse();
};

void TestSmallBlockPool::blocksAreZeroAndApart_data()
{
    // Qt Test wants the column type to be exactly the one named in QFETCH, so the sizes are
    // qulonglong in both places.
    QTest::addColumn<qulonglong>("bytes");
    QTest::addColumn<int>("count");

    QTest::newRow("empty blocks") << qulonglong{0} << 10;
    QTest::newRow("odd sizes within one page") << qulonglong{1000} << 100;
    QTest::newRow("tables of 1,000 rows over many pages") << qulonglong{64000} << 200;
    QTest::newRow("largest blocks, one per page") << qulonglong{SmallBlockPool::MaxBlockBytes} << 5;
}

// Blocks handed out again after earlier ones were written and given back read as zeros, are
// aligned for any number and do not overlap, however often the pages are reused.
void TestSmallBlockPool::blocksAreZeroAndApart()
{
    QFETCH(qulonglong, bytes);
    QFETCH(int, count);

    for (int round = 0; round < 3; ++round) {
        std::vector<std::pair<char *, std::size_t>> blocks;
        for (int i = 0; i < count; ++i) {
            // Sizes vary by 0 to 2 bytes: a row of 1000 asks for 1000, 1001, 1002, 1000 and so on.
            // The clamp keeps the last row at the limit, where one byte more would throw.
            const std::size_t size = std::min<std::size_t>(bytes + static_cast<std::size_t>(i % 3),
                                                           SmallBlockPool::MaxBlockBytes);
            auto *block = static_cast<char *>(SmallBlockPool::Allocate(size));
            QVERIFY(reinterpret_cast<std::uintptr_t>(block) % 64 == 0);
            QVERIFY2(AllZero(block, size),
                     qPrintable(QString("round %1, block %2").arg(round).arg(i)));
            blocks.emplace_back(block, size);
        }
        // Pairs sort by address first, so comparing neighbours is enough to find any overlap.
        std::sort(blocks.begin(), blocks.end());
        for (std::size_t i = 1; i < blocks.size(); ++i)
            QVERIFY(blocks[i - 1].first + blocks[i - 1].second <= blocks[i].first);
        // All blocks are filled while all are still held, so the next round meets 0xA5 wherever
        // memory is reused without clearing.
        for (const auto &[block, size] : blocks)
            std::memset(block, 0xA5, size);
        for (const auto &[block, size] : blocks)
            SmallBlockPool::Release(block);
    }
}

void TestSmallBlockPool::tooLargeRefused()
{
    // One byte above the size that the last table row still gets, so the limit is pinned from both
    // sides.
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc,
                             SmallBlockPool::Allocate(SmallBlockPool::MaxBlockBytes + 1));
}

// Readers on several threads allocate and give back at once; every block stays its owner's.
void TestSmallBlockPool::concurrentUse()
{
    std::vector<std::jthread> threads;
    // Each thread writes just its own counter, so no lock is needed.
    std::vector<int> faults(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &faults] {
            // Marks run from 1 to 4: they differ from a cleared block and from each other.
            const auto mark = static_cast<unsigned char>(t + 1);
            for (int i = 0; i < 300; ++i) {
                // Spreads the sizes over 1000 to 60999 bytes: i = 1 gives 8919, i = 8 gives 4352.
                const std::size_t size = 1000 + static_cast<std::size_t>((i * 7919) % 60000);
                auto *block = static_cast<unsigned char *>(SmallBlockPool::Allocate(size));
                faults[static_cast<std::size_t>(t)] += !AllZero(block, size);
                std::memset(block, mark, size);
                // Lets other threads run between writing and checking, when a block given out
                // twice would be overwritten.
                std::this_thread::yield();
                faults[static_cast<std::size_t>(t)] += !std::all_of(
                    block, block + size, [mark](unsigned char b) { return b == mark; });
                SmallBlockPool::Release(block);
            }
        });
    }
    // Destroying a jthread joins it, so the counters are final before they are compared.
    threads.clear();
    QCOMPARE(faults, std::vector<int>(4, 0));
}

QTEST_GUILESS_MAIN(TestSmallBlockPool)
#include "tst_smallblockpool.moc"
