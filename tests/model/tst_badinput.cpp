/*
 * Feeds damaged, odd and very long measurement and project files to the loader and makes saves
 * fail, then checks the message raised and what is left in the list or on disk. The functions
 * ending in _data supply the rows for the test of the same name, mostly with input built by the
 * helpers at the top. The loading tests that start from a list with one known spectrum check
 * afterwards that it is unchanged. The temporary folder and the first measurement file are shared,
 * so initTestCase has to run before the rest. A save under a file size limit runs in a child
 * process, and only its message comes back.
 */
#include "TestSupport.h"

#include "model/TXasObjList.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/TBitmap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <optional>
#include <random>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with this macro, Clang through __has_feature. The Clang question
// needs an #if of its own, since a preprocessor without __has_feature could not parse the call
// within the #elif.
#define BADINPUT_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BADINPUT_UNDER_ASAN 1
#endif
#endif

namespace {

// One line of 200 MB; the sanitizer build reads a smaller one, since it would take long there.
// Lines that only take other roads through the reader are long enough at some megabytes.
#ifdef BADINPUT_UNDER_ASAN
constexpr qint64 kHugeLineBytes = qint64{32} << 20;
#else
// Also serves as a mark: longLineFiles treats a row as a stress case when its size equals this
// constant.
constexpr qint64 kHugeLineBytes = qint64{200} << 20;
#endif
// Has to differ from kHugeLineBytes in both builds, or longLineFiles would skip the shorter rows
// as stress cases too.
constexpr qint64 kLongLineBytes = qint64{16} << 20;

// Every spectrum reads its file through a fresh 256 KB block, which the sanitizer's allocator
// makes slow enough to need fewer sections there.
#ifdef BADINPUT_UNDER_ASAN
constexpr int kManySections = 2000;
#else
constexpr int kManySections = 100000;
#endif

// The picture saved in the tests: a 600 × 400 bitmap of 24-bit pixels behind a 54-byte header.
constexpr qint64 kPictureFileBytes = 54 + 400 * 600 * 3;

using Rows = QList<QList<double>>;

// A correct file of three columns and three points. The "#" line is the one that follows the
// column lines and is skipped, not data.
const QByteArray kFirstSpectrum = "%d\r\nCol 1 E eV\r\nCol 2 I0\r\nCol 3 I1\r\n# E I0 I1\r\n"
                                  "7000 2 1\r\n7010 4 2\r\n7020 8 3\r\n";
// Has to match the data lines above. Small integers are exact in double, so FirstKept may compare
// with ==.
const Rows kFirstRows = {{7000, 2, 1}, {7010, 4, 2}, {7020, 8, 3}};

// The message of the error that action raises, or an empty text when it raises none.
template <typename Action> QString MessageOf(Action &&action)
{
    // An error with an empty text would look like success here, and one not derived from
    // std::exception passes through. The text is taken as UTF-8, which the umlauts in the expected
    // messages need.
    try {
        action();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// Runs action in a child process whose files may not grow beyond fileSizeLimit bytes: a write
// past it fails with EFBIG, as on a full disk. Returns the message of the error it raised.
template <typename Action> QString MessageUnderFileSizeLimit(rlim_t fileSizeLimit, Action &&action)
{
    // The child has its own copy of the memory, so the message must travel through a pipe.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return QStringLiteral("no pipe");
    // The limit holds for a whole process and could hinder later writes of the test program, so
    // only a child gets it. Whatever action changes in memory is lost with the child; what it does
    // to files remains.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        // Sets the soft and the hard limit alike. SIGXFSZ is ignored first because its default
        // action would kill the process before write could return EFBIG.
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const QByteArray message = MessageOf(action).toUtf8();
        // The child leaves by _exit, so it runs no exit handlers and does not flush output buffers
        // inherited from the parent, which could print test output twice.
        [[maybe_unused]] const ssize_t written =
            ::write(pipeEnds[1], message.constData(), static_cast<size_t>(message.size()));
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    QByteArray message;
    char buffer[4096];
    // read reports the end only when no write end is open any more, which is why the parent closed
    // its own above; otherwise this loop would hang. Reading comes before waitpid so that a
    // message larger than the pipe's buffer cannot block the child.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    // Without this check a child that crashed before writing would give an empty message, which
    // means a successful save. After a failed fork child is -1, the loop above ends at once and
    // the first condition applies.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return QStringLiteral("the saving process ended abnormally");
    return QString::fromUtf8(message);
}

// A 64 KB tmpfs over a folder while it lives, where mounting is permitted (root, no sandbox).
class ScopedTmpfs
{
public:
    explicit ScopedTmpfs(const QString &folder)
        : m_folder(folder.toStdString()),
          m_mounted(::mount("tmpfs", m_folder.c_str(), "tmpfs", 0, "size=64k") == 0)
    {
    }
    // MNT_DETACH takes the mount out of the folder tree even if something in it is still in use.
    // The files on it go with it, and the empty folder beneath appears again.
    ~ScopedTmpfs()
    {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    // A copy would unmount the folder a second time.
    ScopedTmpfs(const ScopedTmpfs &) = delete;
    ScopedTmpfs &operator=(const ScopedTmpfs &) = delete;
    bool Mounted() const { return m_mounted; }

private:
    // Must stay declared before m_mounted, whose initializer already uses this path for the mount
    // call.
    std::string m_folder;
    bool m_mounted;
};

// Takes every free byte of the folder's file system with a file of its own.
void FillUp(const QString &folder)
{
    // Unbuffered, so that each write reports at once whether the disk took the block. The filler
    // stays in the folder after the return and keeps the space occupied.
    QFile filler(folder + "/filler");
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'f');
    while (filler.write(block) > 0) {
    }
}

// A literal with its NUL bytes.
template <size_t N> QByteArray Raw(const char (&text)[N])
{
    // N includes the NUL that ends the literal, hence N - 1. Building the array from a plain
    // pointer would stop at the first NUL inside the text.
    return QByteArray(text, N - 1);
}

QByteArray RandomBytes(unsigned seed, int size)
{
    // A fixed seed gives the same bytes in every run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = static_cast<char>(byte(generator));
    return bytes;
}

// Mostly what numbers are made of, so that the junk reaches deep into the number reading.
QByteArray NumberJunk(unsigned seed, int size)
{
    // The NUL written at the end is part of the alphabet, the one the compiler adds is not: sizeof
    // is 21, so the highest index picked is 19, the written NUL.
    static const char alphabet[] = "0123456789.eE+- \t\r\n\0";
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 2);
    QByteArray junk(size, Qt::Uninitialized);
    for (char &c : junk)
        c = alphabet[pick(generator)];
    return junk;
}

// head, then unit over and over up to bytes, then tail; returns the size of the run.
qint64 WriteLongLineFile(const QString &path, const QByteArray &head, const QByteArray &unit,
                         qint64 bytes, const QByteArray &tail)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    // Writing 65,536 units at a time avoids holding the whole line in memory; with an 11-byte unit
    // a chunk is 720,896 bytes.
    constexpr qint64 unitsPerChunk = 1 << 16;
    const QByteArray chunk = unit.repeated(unitsPerChunk);
    // Rounds down to whole units, so the run can be shorter than asked: 209,715,200 bytes of an
    // 11-byte unit become 19,065,018 units or 209,715,198 bytes. Callers must therefore use the
    // returned size.
    const qint64 units = bytes / unit.size();
    file.write(head);
    for (qint64 left = units; left > 0; left -= unitsPerChunk)
        file.write(chunk.constData(), std::min(left, unitsPerChunk) * unit.size());
    file.write(tail);
    return units * unit.size();
}

QList<QByteArray> ByteLists(const std::vector<std::string> &texts)
{
    QList<QByteArray> list;
    for (const std::string &text : texts)
        list.append(QByteArray::fromStdString(text));
    return list;
}

// Narrows the cells to double, which is exact for the small integers expected in these tests.
Rows RowsOf(const TValueTable &table)
{
    Rows rows;
    for (size_t r = 0; r < table.RowCount(); ++r) {
        QList<double> row;
        for (size_t c = 0; c < table.ColumnCount(); ++c)
            row.append(static_cast<double>(table[r][c]));
        rows.append(row);
    }
    return rows;
}

// Cells are compared with !=, so a NaN would count as a difference even from itself, while 0 and
// -0 count as equal.
bool SameContent(const TXasData &a, const TXasData &b)
{
    if (a.Comments != b.Comments || a.Columns != b.Columns || a.Parameters != b.Parameters ||
        a.Values.RowCount() != b.Values.RowCount())
        return false;
    for (size_t r = 0; r < a.Values.RowCount(); ++r)
        for (size_t c = 0; c < a.Values.ColumnCount(); ++c)
            if (a.Values[r][c] != b.Values[r][c])
                return false;
    return true;
}

// True for a table without rows as well, so a test that relies on it also needs a minimum row
// count.
bool AllFinite(const TValueTable &table)
{
    for (size_t r = 0; r < table.RowCount(); ++r)
        for (size_t c = 0; c < table.ColumnCount(); ++c)
            if (!std::isfinite(table[r][c]))
                return false;
    return true;
}

} // namespace

// Bad measurement files, bad project files and saves that fail: what the user is told, and that
// nothing already loaded or saved is lost.
class TestBadInput : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the private slots by name: it runs initTestCase first, and each _data slot
    // before the test it belongs to.
    void initTestCase();

    void measurementFiles_data();
    void measurementFiles();
    void junkMeasurementFiles_data();
    void junkMeasurementFiles();
    void longLineFiles_data();
    void longLineFiles();

    void projectFiles_data();
    void projectFiles();
    void manySections();

    void failedSavesKeepTheOldFile_data();
    void failedSavesKeepTheOldFile();

private:
    // A list that holds one spectrum, selected, before the bad input arrives.
    void AppendFirst(TXasObjList &list) const;
    // Looks at index 0, so it holds only for lists where AppendFirst came first.
    bool FirstKept(const TXasObjList &list) const;
    QByteArray Placeholders(QByteArray text) const;

    // The tests reuse file names in here from row to row; the folder and its contents are deleted
    // with the test object.
    QTemporaryDir m_dir;
    std::string m_first;
    QString m_folder;
};

void TestBadInput::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set once before any file is read, so that every test works with the same separator.
    NumberText::SetDecimalSeparator('.');
    m_first = TestSupport::WriteFile(m_dir, "first.txt", kFirstSpectrum);
    m_folder = m_dir.filePath("folder");
    // A real folder, so that opening it fails because of what it is and not because the name is
    // missing.
    QVERIFY(QDir().mkpath(m_folder));
}

void TestBadInput::AppendFirst(TXasObjList &list) const
{
    // Selection and shift are not in the measurement file, so they belong to the list's own state.
    // -1.5 is exact in binary, which lets FirstKept compare it with ==.
    list.Append(std::make_unique<TXasObject>(m_first));
    list.Xas(0).SetSelected(true);
    list.Xas(0).Set(&TSpectrumSettings::Shift, -1.5L);
}

bool TestBadInput::FirstKept(const TXasObjList &list) const
{
    const TXasObject &first = list.Xas(0);
    // A column line "Col 1 E eV" is kept as "E=eV", and one without a description, such as "Col 2
    // I0", as "I0=".
    return first.FileName() == m_first && first.Selected() && first.Settings().Shift == -1.5L &&
           ByteLists(first.Data().Columns) == QList<QByteArray>{"E=eV", "I0=", "I1="} &&
           RowsOf(first.Data().Values) == kFirstRows;
}

void TestBadInput::measurementFiles_data()
{
    QTest::addColumn<QString>("kind"); // "bytes", "folder" or "unreadable"
    QTest::addColumn<QByteArray>("content");
    // An empty message means that the file loads; only then are the columns after it compared.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("comments");
    QTest::addColumn<QList<QByteArray>>("parameters");
    QTest::addColumn<QList<QByteArray>>("columns");
    QTest::addColumn<Rows>("rows");

    const QString denied = QStringLiteral("Dateizugriff verweigert");
    QTest::newRow("a folder") << "folder" << QByteArray() << denied << QByteArray()
                              << QList<QByteArray>() << QList<QByteArray>() << Rows();
    QTest::newRow("unreadable file") << "unreadable" << kFirstSpectrum << denied << QByteArray()
                                     << QList<QByteArray>() << QList<QByteArray>() << Rows();
    // An empty file is no error: it adds a spectrum without comments, columns or rows.
    QTest::newRow("empty file") << "bytes" << QByteArray() << QString() << QByteArray()
                                << QList<QByteArray>() << QList<QByteArray>() << Rows();
    // Leading NULs are trimmed like blanks, so "\0\0%d" is the data marker; inside a line
    // they are kept byte for byte; "Col\0" is no column line and ends the column lines.
    QTest::newRow("NUL bytes in the header")
        << "bytes"
        << Raw("\0%c\r\nab\0cd\r\n%p\r\n\0 k\0=1 \0\r\n\0\0%d\r\nCol 1 E\0 eV\r\n"
               "Col\0 2 I\r\n7 8\r\n")
        << QString() << Raw("ab\0cd\r\n") << QList<QByteArray>{Raw("k\0=1")}
        << QList<QByteArray>{Raw("E\0=eV")} << Rows{{7}};
    // Only blanks separate tokens: a NUL glued to a number spoils it, a lone NUL is a token.
    QTest::newRow("NUL bytes in data tokens")
        << "bytes"
        << Raw("%d\r\nCol 1 E\r\nCol 2 I\r\nCol 3 J\r\n#\r\n"
               "1\0 2 3\r\n\0\r\n4 5\0 6\r\n7 \0 8\r\n9 10 11\0\r\n")
        << QString() << QByteArray() << QList<QByteArray>() << QList<QByteArray>{"E=", "I=", "J="}
        << Rows{{0, 2, 3}, {0, 0, 0}, {4, 0, 6}, {7, 0, 8}, {9, 10, 0}};
    // A token counts only if all of it is a plain decimal number, otherwise the cell is 0: "0x10"
    // gives neither 16 nor 0 followed by a rest, "1.2.3" is not cut to 1.2, and "1e" lacks its
    // exponent. The words for infinity and NaN give 0 too, so no such value enters the table.
    QTest::newRow("number look-alikes")
        << "bytes"
        << QByteArray("%d\r\nCol 1 a\r\nCol 2 b\r\nCol 3 c\r\n#\r\n"
                      "nan inf 0x10\r\n-INF infinity 1e\r\n1.2.3 .e5 +-1\r\n")
        << QString() << QByteArray() << QList<QByteArray>() << QList<QByteArray>{"a=", "b=", "c="}
        << Rows{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
}

void TestBadInput::measurementFiles()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(QByteArray, comments);
    QFETCH(QList<QByteArray>, parameters);
    QFETCH(QList<QByteArray>, columns);
    QFETCH(Rows, rows);

    std::string path = m_folder.toStdString();
    if (kind != "folder")
        path = TestSupport::WriteFile(m_dir, "measurement.txt", content);
    // Declared outside the if so that it lasts until the function returns; its destructor then
    // brings root back, also when a failed comparison returns early.
    std::optional<TestSupport::Unprivileged> unprivileged; // root may read any file
    if (kind == "unreadable") {
        // Comes after the file is written, because only files that already exist are handed to
        // nobody. As its new owner, nobody may then change its mode.
        unprivileged.emplace(m_dir.path());
        QCOMPARE(::chmod(path.c_str(), 0), 0);
    }
    TXasObjList list;
    AppendFirst(list);
    // The object is built inside the action, so errors from reading are caught along with those
    // from appending. If reading fails, Append is never called.
    const QString raised = MessageOf([&] { list.Append(std::make_unique<TXasObject>(path)); });
    // Done before the first comparison, which may return: the next row writes the same file name
    // and an ordinary user could not open it with mode 0.
    if (kind == "unreadable")
        ::chmod(path.c_str(), S_IRUSR | S_IWUSR);

    QCOMPARE(raised, message);
    QVERIFY(FirstKept(list));
    QCOMPARE(list.Count(), message.isEmpty() ? 2 : 1);
    if (!message.isEmpty())
        return;
    const TXasData &data = list.Xas(1).Data();
    QCOMPARE(QByteArray::fromStdString(data.Comments), comments);
    QCOMPARE(ByteLists(data.Parameters), parameters);
    QCOMPARE(ByteLists(data.Columns), columns);
    QCOMPARE(RowsOf(data.Values), rows);
}

void TestBadInput::junkMeasurementFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("minimumRows");

    for (unsigned seed = 1; seed <= 2; ++seed)
        QTest::addRow("random bytes %u", seed) << RandomBytes(seed, 1 << 20) << 0;
    const QByteArray header = "%d\r\nCol 1 a\r\nCol 2 b\r\nCol 3 c\r\n#\r\n";
    // One character in 20 is a line feed, so a megabyte holds about 52,400 of them. The floor of
    // 10,000 rows leaves a wide margin and still proves that the junk was read as data.
    for (unsigned seed = 1; seed <= 2; ++seed)
        QTest::addRow("number junk behind a header %u", seed)
            << header + NumberJunk(seed, 1 << 20) << 10000;
}

// Junk loads without an error into finite numbers, the same each time.
void TestBadInput::junkMeasurementFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(int, minimumRows);

    const std::string path = TestSupport::WriteFile(m_dir, "junk.txt", content);
    TXasObjList list;
    AppendFirst(list);
    QCOMPARE(MessageOf([&] { list.Append(std::make_unique<TXasObject>(path)); }), QString());
    QVERIFY(FirstKept(list));
    QCOMPARE(list.Count(), 2);
    const TXasData &data = list.Xas(1).Data();
    QCOMPARE(data.Values.ColumnCount(), data.Columns.size());
    QVERIFY(data.Values.RowCount() >= static_cast<size_t>(minimumRows));
    QVERIFY(AllFinite(data.Values));
    // Reads the same file a second time and compares it with the first result.
    QVERIFY(SameContent(TXasData(path), data));
}

void TestBadInput::longLineFiles_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("unit"); // repeated to fill the long line
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QString>("longField"); // "comments", "column" or none
    QTest::addColumn<QList<double>>("row");

    const QByteArray twoColumns = "%d\r\nCol 1 E\r\nCol 2 I\r\n#\r\n";
    // The line holds millions of numbers for two columns: the first two are kept and the rest
    // dropped. With an empty tail the file also ends without a line break.
    QTest::newRow("huge data line of numbers")
        << twoColumns << QByteArray("1234567890 ") << kHugeLineBytes << QByteArray() << QString()
        << QList<double>{1234567890, 1234567890};
    QTest::newRow("huge comment line")
        << QByteArray("%c\r\n") << QByteArray("1234567890 ") << kHugeLineBytes
        << QByteArray("\r\n%d\r\nCol 1 E\r\n#\r\n7\r\n") << "comments" << QList<double>{7};
    // Some 16 million digits in one token exceed the range of a real; the cell becomes 0, not
    // infinity. The second column has no token and is 0 as well.
    QTest::newRow("one integer beyond range")
        << twoColumns << QByteArray("1234567890") << kLongLineBytes << QByteArray("\r\n")
        << QString() << QList<double>{0, 0};
    // Here the many digits stand after the point, so the value is in range and must be read, not
    // replaced by 0.
    QTest::newRow("one long fraction")
        << twoColumns + "0." << QByteArray("1234567890") << kLongLineBytes << QByteArray()
        << QString() << QList<double>{0.12345678901234567890, 0};
    QTest::newRow("long column description")
        << QByteArray("%d\r\nCol 1 E ") << QByteArray("1234567890 ") << kLongLineBytes
        << QByteArray("\r\n#\r\n5\r\n") << "column" << QList<double>{5};
}

// A line of hundreds of megabytes loads like any other.
void TestBadInput::longLineFiles()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, unit);
    QFETCH(qint64, bytes);
    QFETCH(QByteArray, tail);
    QFETCH(QString, longField);
    QFETCH(QList<double>, row);
    ONDULIS_STRESS_CASE_IF(bytes == kHugeLineBytes);

    const QString path = m_dir.filePath("long.txt");
    const qint64 longSize = WriteLongLineFile(path, head, unit, bytes, tail);
    {
        TXasObjList list;
        AppendFirst(list);
        QCOMPARE(MessageOf([&] { list.Append(std::make_unique<TXasObject>(path.toStdString())); }),
                 QString());
        QVERIFY(FirstKept(list));
        QCOMPARE(list.Count(), 2);
        const TXasData &data = list.Xas(1).Data();
        // The comment keeps its CR LF, hence the 2 bytes on top of the run.
        QCOMPARE(qint64(data.Comments.size()), longField == "comments" ? longSize + 2 : 0);
        QCOMPARE(data.Columns.size(), size_t(row.size()));
        // The 2 bytes are "E=", in front of the description or alone. The run counts in full,
        // including its last blank.
        QCOMPARE(qint64(data.Columns[0].size()), longField == "column" ? longSize + 2 : 2);
        QCOMPARE(data.Values.RowCount(), size_t(1));
        // The expected fraction is a double, off by up to about 7e-18 from the 80-bit value, so
        // equality would fail; 1e-16 allows for that. The integers are exact in both types.
        for (qsizetype c = 0; c < row.size(); ++c)
            QVERIFY2(std::fabs(data.Values[0][c] - static_cast<long double>(row[c])) < 1e-16L,
                     qPrintable(QString::number(double(data.Values[0][c]), 'g', 17)));
    }
    // Frees the disk space before the next row; if a check fails earlier, the file goes with
    // m_dir.
    QFile::remove(path);
}

// The paths are known only at run time. In a megabyte of random bytes each of the two marks also
// occurs about 16 times by chance and is replaced there too.
QByteArray TestBadInput::Placeholders(QByteArray text) const
{
    return text.replace("$M", QByteArray::fromStdString(m_first)).replace("$D", m_folder.toUtf8());
}

void TestBadInput::projectFiles_data()
{
    QTest::addColumn<QByteArray>("text"); // $M: a measurement file, $D: a folder
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<double>>("shifts"); // of the spectra added

    for (unsigned seed = 1; seed <= 2; ++seed)
        QTest::addRow("random bytes %u", seed)
            << RandomBytes(seed, 1 << 20) << QString() << QList<double>();
    // The line break before "[0]" puts the section header at the start of a line, whatever byte
    // the junk ends with.
    QTest::newRow("junk around a section")
        << RandomBytes(3, 1 << 16) + "\r\n[0]\r\nFileName=$M\r\nShift=4\r\n" +
               RandomBytes(4, 1 << 16)
        << QString() << QList<double>{4};
    // The second [0] names a folder, which would raise an error if it were read, so the empty
    // message proves that it is ignored.
    QTest::newRow("duplicate sections: the first wins")
        << QByteArray("[0]\r\nFileName=$M\r\nShift=1\r\n[1]\r\nFileName=$M\r\nShift=2\r\n"
                      "[0]\r\nFileName=$D\r\nShift=3\r\n[1]\r\nShift=4\r\n")
        << QString() << QList<double>{1, 2};
    // The first [0] decides even though it is incomplete: the complete one after it is not used
    // and no spectrum is added.
    QTest::newRow("duplicate section: the first has no FileName")
        << QByteArray("[0]\r\nShift=1\r\n[0]\r\nFileName=$M\r\nShift=2\r\n") << QString()
        << QList<double>();
    // Keys are matched without regard to case, so "filename" and "SHIFT" are duplicates and lose
    // to the first ones.
    QTest::newRow("duplicate keys: the first wins")
        << QByteArray("[0]\r\nFileName=$M\r\nShift=1\r\nfilename=$D\r\nSHIFT=2\r\n") << QString()
        << QList<double>{1};
    // Reading stops at the error in [1]: the spectrum of [0] stays, and [2] is not reached
    // although it is correct.
    QTest::newRow("FileName names a folder")
        << QByteArray("[0]\r\nFileName=$M\r\nShift=1\r\n[1]\r\nFileName=$D\r\n"
                      "[2]\r\nFileName=$M\r\nShift=3\r\n")
        << "Dateizugriff verweigert" << QList<double>{1};
}

// LoadFromFile appends: what the list held before stays, and so do the spectra read before an
// error.
void TestBadInput::projectFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    QFETCH(QList<double>, shifts);

    const std::string project = TestSupport::WriteFile(m_dir, "project.xas", Placeholders(text));
    TXasObjList list;
    AppendFirst(list);
    QCOMPARE(MessageOf([&] { list.LoadFromFile(project); }), message);
    QVERIFY(FirstKept(list));
    QCOMPARE(list.Count(), 1 + shifts.size());
    for (qsizetype i = 0; i < shifts.size(); ++i) {
        // The added spectra start at index 1, behind the one from AppendFirst, in the order of
        // their sections.
        QCOMPARE(list.Xas(1 + i).FileName(), m_first);
        QCOMPARE(double(list.Xas(1 + i).Settings().Shift), shifts[i]);
    }
}

void TestBadInput::manySections()
{
    ONDULIS_STRESS_CASE_IF(true);
    constexpr int count = kManySections;
    QByteArray text;
    // Each section's shift is its own number, so a section that is lost, repeated or out of order
    // shows up at its index.
    for (int i = 0; i < count; ++i)
        text += "[" + QByteArray::number(i) + "]\r\nFileName=$M\r\nShift=" + QByteArray::number(i) +
                "\r\n";
    const std::string project = TestSupport::WriteFile(m_dir, "many.xas", Placeholders(text));
    TXasObjList list;
    list.LoadFromFile(project);
    QCOMPARE(list.Count(), count);
    for (int i = 0; i < count; ++i) {
        const TXasObject &xas = list.Xas(i);
        if (xas.Settings().Shift != i || xas.PointCount() != 3)
            QFAIL(qPrintable(QString("spectrum %1 read wrongly").arg(i)));
    }
}

void TestBadInput::failedSavesKeepTheOldFile_data()
{
    QTest::addColumn<QString>("saving"); // "project", "empty project" or "plot"
    QTest::addColumn<QString>("situation");
    QTest::addColumn<qint64>("fileSizeLimit"); // 0: none
    QTest::addColumn<QString>("message");      // %1: the file name; a plot's message goes on
    QTest::addColumn<QString>("reason");       // after a plot's message

    const QString cannotWrite = QStringLiteral("In %1 kann nicht geschrieben werden");
    const QString cannotCreate = QStringLiteral("Datei %1 kann nicht erstellt werden. ");
    QTest::newRow("project on a full disk") << "project"
                                            << "full disk" << qint64(0) << cannotWrite << "";
    QTest::newRow("project beyond the file size limit")
        << "project"
        << "file size limit" << qint64(1024) << cannotWrite << "";
    QTest::newRow("project named below a file")
        << "project"
        << "name below a file" << qint64(0) << cannotWrite << "";
    QTest::newRow("empty project over a read-only file")
        << "empty project"
        << "read-only file" << qint64(0) << "Dateizugriff verweigert"
        << "";
    QTest::newRow("plot on a full disk") << "plot"
                                         << "full disk" << qint64(0) << cannotCreate
                                         << "Kein Speicherplatz mehr auf dem Datenträger";
    QTest::newRow("plot beyond the file size limit")
        << "plot"
        << "file size limit" << qint64(1024) << cannotCreate << "Datei zu groß";
    // The limit is 720,053 bytes for a file of 720,054, so everything fits but the last byte, and
    // even that must count as a failed save.
    QTest::newRow("plot one byte beyond the file size limit")
        << "plot"
        << "file size limit" << kPictureFileBytes - 1 << cannotCreate << "Datei zu groß";
    QTest::newRow("plot named below a file")
        << "plot"
        << "name below a file" << qint64(0) << cannotCreate << "Ungültiger Dateiname";
    QTest::newRow("plot in a read-only folder")
        << "plot"
        << "read-only folder" << qint64(0) << cannotCreate << "Dateizugriff verweigert";
    QTest::newRow("plot over a read-only file")
        << "plot"
        << "read-only file" << qint64(0) << cannotCreate << "Dateizugriff verweigert";
}

// A failed save tells why, leaves the old file byte for byte and no temporary file behind.
void TestBadInput::failedSavesKeepTheOldFile()
{
    QFETCH(QString, saving);
    QFETCH(QString, situation);
    QFETCH(qint64, fileSizeLimit);
    QFETCH(QString, message);
    QFETCH(QString, reason);
    ONDULIS_STRESS_CASE_IF(situation == "full disk");

    const bool plot = saving == "plot";
    // Declared before the mount and the change of user, since destruction runs in reverse: root
    // returns first, then the tmpfs is unmounted, and the folder is removed last.
    QTemporaryDir rowDir;
    const QString folder = rowDir.path();
    std::optional<ScopedTmpfs> smallDisk;
    if (situation == "full disk") {
        smallDisk.emplace(folder);
        if (!smallDisk->Mounted())
            QSKIP("no tmpfs can be mounted here; the file size limit stands in for a full disk");
    }

    const QString old = folder + (plot ? "/old.bmp" : "/old.xas");
    TXasObjList list;
    const auto appendSpectra = [&](int count) {
        for (int i = 0; i < count; ++i)
            list.Append(std::make_unique<TXasObject>(m_first));
    };
    // The old file holds two spectra; 40 more are added before the failing save, so a partly or
    // wholly replaced file would differ from it.
    appendSpectra(2);
    if (plot)
        TBitmap(4, 4).SaveToBmpFile(old.toStdString());
    else
        list.SaveToFile(old.toStdString());
    const QByteArray oldBytes = TestSupport::ReadFile(old);
    QVERIFY(!oldBytes.isEmpty());

    QString name = old;
    if (situation == "read-only file") {
        // The user is not changed for this case. As root the system would allow the write, so the
        // refusal must come from the saving code itself.
        QVERIFY(QFile::setPermissions(old, QFile::ReadOwner | QFile::ReadGroup));
    }
    std::optional<TestSupport::Unprivileged> unprivileged; // root may write into any folder
    if (situation == "read-only folder") {
        // Follows the saving of the old file, so that the file is handed to nobody together with
        // the folder. Without write permission on the folder no entry can be created in it, while
        // the old file can still be read.
        unprivileged.emplace(folder);
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    // Uses the old file as if it were a folder, so the new path can never be created.
    if (situation == "name below a file")
        name = old + (plot ? "/new.bmp" : "/new.xas");
    if (situation == "full disk")
        FillUp(folder);
    // Taken after the disk is filled, so that the filler is in the list. Hidden entries count too,
    // or a leftover temporary file with a leading dot would go unnoticed.
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden);

    appendSpectra(40); // a project of some kilobytes
    TBitmap picture(600, 400);
    picture.Canvas().MoveTo(0, 0);
    picture.Canvas().LineTo(600, 400);
    const auto save = [&] {
        if (plot)
            picture.SaveToBmpFile(name.toStdString());
        else if (saving == "empty project")
            TXasObjList().SaveToFile(name.toStdString());
        else
            list.SaveToFile(name.toStdString());
    };
    const QString raised = fileSizeLimit > 0
                               ? MessageUnderFileSizeLimit(rlim_t(fileSizeLimit), save)
                               : MessageOf(save);
    // Restored before the comparisons, because a failed one returns at once and the folder must
    // still be readable and removable then.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner);

    // arg() is called only where the message has a %1, since Qt prints a warning when there is
    // nothing to replace.
    const QString expected = (message.contains("%1") ? message.arg(name) : message) + reason;
    QCOMPARE(raised, expected);
    QCOMPARE(TestSupport::ReadFile(old), oldBytes);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden), entries);
}

// Needs no display, as it creates only a QCoreApplication. The moc output is included below
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestBadInput)
#include "tst_badinput.moc"
