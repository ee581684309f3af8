#include "model/TXasData.h"
#include "model/TXasObject.h"
#include "platform/ErrorText.h"
#include "platform/Exceptions.h"
#include "platform/PhysicalMemory.h"

#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstdlib>
#include <new>

// Allocations of this many bytes or more fail while it is not 0.
static std::atomic<std::size_t> failingAllocationBytes{0};

static void *Allocate(std::size_t bytes)
{
    const std::size_t failing = failingAllocationBytes.load();
    if (failing > 0 && bytes >= failing)
        throw std::bad_alloc();
    if (void *block = std::malloc(bytes > 0 ? bytes : 1))
        return block;
    throw std::bad_alloc();
}

void *operator new(std::size_t bytes)
{
    return Allocate(bytes);
}
void *operator new[](std::size_t bytes)
{
    return Allocate(bytes);
}
void operator delete(void *block) noexcept
{
    std::free(block);
}
void operator delete[](void *block) noexcept
{
    std::free(block);
}
void operator delete(void *block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete[](void *block, std::size_t) noexcept
{
    std::free(block);
}

namespace {

QByteArray Rows(int count, const QByteArray &row)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += row + '\n';
    return text;
}

// The error a load raised, or a null pointer.
std::exception_ptr LoadError(const std::string &path)
{
    try {
        TXasObject xas(path);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

} // namespace

// A measurement whose table (with the values stored beside it) needs more than the machine's
// memory is refused before the table is allocated; any allocation that fails says the same.
class TestMemoryLimit : public QObject
{
    Q_OBJECT

private slots:
    void tableBeyondMemoryIsRefused_data();
    void tableBeyondMemoryIsRefused();
    void fileAsking200GigabytesIsRefused();
    void partsReadWithinMemory_data();
    void partsReadWithinMemory();
    void allocationFailingInAPartGivesTheSameMessage();
};

// 100 rows of 4 columns: a table of 4,000 bytes and values of 1,000 (ten bytes a number).
void TestMemoryLimit::tableBeyondMemoryIsRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qulonglong>("memory");
    QTest::addColumn<bool>("refused");

    const QByteArray own =
        "%d\nCol 1 E\nCol 2 A\nCol 3 B\nCol 4 C\n# E A B C\n" + Rows(100, "7000 1 2 3");
    QTest::newRow("table and values just fit") << own << 5000ULL << false;
    QTest::newRow("table beyond memory") << own << 3999ULL << true;
    QTest::newRow("values tip it over") << own << 4999ULL << true;
    QTest::newRow("column text beyond memory") << Rows(100, "7000,1,2,3") << 3999ULL << true;
    QTest::newRow("no columns, values beyond memory")
        << "%d\n# skipped\n" + Rows(1000, "") << 9999ULL << true;
}

void TestMemoryLimit::tableBeyondMemoryIsRefused()
{
    QFETCH(QByteArray, text);
    QFETCH(qulonglong, memory);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const std::string path = TestSupport::WriteFile(dir, "spectrum.txt", text);
    const TestSupport::PretendedMemory pretended(memory);

    const std::exception_ptr error = LoadError(path);
    QCOMPARE(bool(error), refused);
    if (!refused)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const EOutOfMemory &outOfMemory) {
        QCOMPARE(outOfMemory.what(), "Zu wenig Arbeitsspeicher");
    }
}

// Well below the address space, far beyond the memory of any machine that runs the tests.
void TestMemoryLimit::fileAsking200GigabytesIsRefused()
{
    if (PhysicalMemory::Bytes() > TestSupport::OversizedTableBytes)
        QSKIP("this machine has room for the table");
    QTemporaryDir dir;
    const std::string path =
        TestSupport::WriteFile(dir, "columns.txt", TestSupport::OversizedTableText());
    QCOMPARE(TestSupport::RaisedMessage([&] { TXasObject xas(path); }),
             QString("Zu wenig Arbeitsspeicher"));
}

// A file read in parallel parts bounds its rows by its bytes (1,101 here, at 40 bytes a row):
// a machine with room for that bound takes it uncounted, one with room only for the 101 rows its
// line feeds allow counts them first, and one without that room refuses the table.
void TestMemoryLimit::partsReadWithinMemory_data()
{
    QTest::addColumn<qulonglong>("memory");
    QTest::addColumn<bool>("refused");

    QTest::newRow("room for the bound") << 44040ULL << false;
    QTest::newRow("room for the rows only") << 44039ULL << false;
    QTest::newRow("room for the rows just") << 4040ULL << false;
    QTest::newRow("no room for the rows") << 4039ULL << true;
}

void TestMemoryLimit::partsReadWithinMemory()
{
    QFETCH(qulonglong, memory);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const std::string path = TestSupport::WriteFile(
        dir, "spectrum.txt",
        "%d\nCol 1 E\nCol 2 A\nCol 3 B\nCol 4 C\n# E A B C\n" + Rows(100, "7000 1 2 3"));
    const TXasData inTurn(path);
    const TestSupport::PretendedMemory pretended(memory);
    try {
        const TXasData inParts(path, 64);
        QVERIFY(!refused);
        QCOMPARE(inParts.Values.RowCount(), inTurn.Values.RowCount());
        for (std::size_t row = 0; row < inTurn.Values.RowCount(); ++row)
            for (std::size_t column = 0; column < 4; ++column)
                QCOMPARE(inParts.Values[row][column], inTurn.Values[row][column]);
    } catch (const EOutOfMemory &outOfMemory) {
        QVERIFY(refused);
        QCOMPARE(outOfMemory.what(), "Zu wenig Arbeitsspeicher");
    }
}

// A line of 300,000 bytes in one of the parts read in parallel needs a larger line buffer there;
// that allocation fails, and the error reaches the caller as the failed allocation it is.
void TestMemoryLimit::allocationFailingInAPartGivesTheSameMessage()
{
    QTemporaryDir dir;
    const std::string path =
        TestSupport::WriteFile(dir, "long.txt",
                               "%d\nCol 1 E\nCol 2 A\n# E A\n" + Rows(3000, "7000 1") +
                                   QByteArray(300000, 'x') + '\n' + Rows(3000, "7000 1"));
    constexpr std::size_t partBytes = 4096;

    failingAllocationBytes = 200000;
    std::exception_ptr error;
    try {
        TXasData data(path, partBytes);
    } catch (...) {
        error = std::current_exception();
    }
    failingAllocationBytes = 0;

    QVERIFY(error);
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &failed) {
        QVERIFY(dynamic_cast<const std::bad_alloc *>(&failed));
        QCOMPARE(QString::fromStdString(ErrorText::Message(failed)),
                 QString("Zu wenig Arbeitsspeicher"));
    }
    QCOMPARE(TXasData(path, partBytes).Values.RowCount(), std::size_t{6001});
}

QTEST_APPLESS_MAIN(TestMemoryLimit)
#include "tst_memorylimit.moc"
