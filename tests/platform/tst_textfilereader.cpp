/*
 * Checks TextFileReader against expected lines, written by hand for short inputs and worked out by
 * ReferenceLines for large ones. The same content is read by several routes that must agree: in
 * one go, in tiny blocks, again after a rewind, from memory, and in stretches laid out by
 * StretchStarts and opened by StretchReader. AllLines drains a reader by asking Eof before each
 * ReadLine, and the Check helpers compare what it returns. Further tests shorten a file after its
 * stretches were laid out, and check the message and code raised when opening fails. The files
 * live in m_dir, which init replaces before each test run.
 */
#include "platform/Exceptions.h"
#include "platform/TextFileReader.h"

#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The line rules in their plainest form, to check the reader on large files.
QList<QByteArray> ReferenceLines(const QByteArray &content)
{
    QList<QByteArray> lines;
    qsizetype pos = 0;
    // A Ctrl+Z ends the whole content just when it is the first byte of a line. Further inside it
    // cuts that line, and reading goes on behind the next LF: "ab", Ctrl+Z, "cd\r\nef\r\n" gives
    // "ab" and "ef".
    while (pos < content.size() && content[pos] != '\x1a') {
        const qsizetype lf = content.indexOf('\n', pos);
        // A last line without LF reaches to the end of the content; pos then becomes size + 1 and
        // the loop ends. With a final LF pos becomes exactly size, so no empty line is added after
        // it.
        const qsizetype end = lf < 0 ? content.size() : lf;
        QByteArray line = content.mid(pos, end - pos);
        const qsizetype ctrlZ = line.indexOf('\x1a');
        if (ctrlZ >= 0)
            line.truncate(ctrlZ);
        // Each CR goes, not just one before the LF, so "a\rb\r" becomes "ab".
        line.removeIf([](char c) { return c == '\r'; });
        lines.append(line);
        pos = end + 1;
    }
    return lines;
}

// n bytes of short lines, the last byte no line break.
QByteArray Filler(qsizetype n)
{
    static const QByteArray pattern =
        "7012.000 87297.90 113841.90 1.25e-3 0123456789 0123456789\r\nshort\nline\r\n";
    QByteArray filler;
    filler.reserve(n);
    while (filler.size() < n)
        filler += pattern;
    filler.truncate(n);
    // The cut may fall behind a CR or LF of the pattern. Overwriting the last byte makes sure that
    // the bytes a caller appends, such as "\r\n" or Ctrl+Z, follow a plain character and get the
    // meaning the row's name gives them.
    if (n > 0)
        filler[n - 1] = 'z';
    return filler;
}

QList<QByteArray> AllLines(TextFileReader &reader)
{
    QList<QByteArray> lines;
    while (!reader.Eof()) {
        const std::string_view line = reader.ReadLine();
        // Copied at once with its explicit length: NUL bytes survive, and the list doesn't depend
        // on how long the reader's view stays valid.
        lines.append(QByteArray(line.data(), static_cast<qsizetype>(line.size())));
    }
    return lines;
}

// After some of its lines, wherever its block then stands: bytes read at offsets (from the block
// or the file) are the content's, and a rewound reader gives every line again.
void CheckReadAtAndRewind(TextFileReader &reader, const QByteArray &content,
                          const QList<QByteArray> &lines, qsizetype linesFirst)
{
    // Stops at the end of the file too, so linesFirst may exceed the number of lines.
    for (qsizetype i = 0; i < linesFirst && !reader.Eof(); ++i)
        reader.ReadLine();
    const qsizetype size = content.size();
    // Offsets count raw bytes of the file, including CRs and what lies behind a Ctrl+Z, unlike the
    // lines. Contents too short for four bytes at an offset skip it: with 5 bytes, 0 and 1 are
    // read, while 2 would need a sixth byte.
    for (const qsizetype offset : {qsizetype(0), size / 3, size / 2, size - 4}) {
        char bytes[4];
        if (offset < 0 || offset + 4 > size)
            continue;
        QVERIFY2(reader.ReadAt(offset, bytes, 4), qPrintable(QString::number(offset)));
        QCOMPARE(QByteArray(bytes, 4), content.mid(offset, 4));
    }
    char beyond[4];
    // Four bytes from size - 3 reach one byte past the end, and a partial read must count as a
    // failure. For contents under three bytes the offset is held at 0, which still asks for too
    // much.
    QVERIFY(!reader.ReadAt(std::max<qsizetype>(0, size - 3), beyond, 4));
    // Rewinding comes last, so it has to undo both the lines taken above and the reads at other
    // offsets.
    reader.Rewind();
    QVERIFY(AllLines(reader) == lines);
}

// The lines after the first, read stretch by stretch as a parallel reader reads them: each
// stretch's lines in turn up to the stretch that stops early; nothing when the rest is not cut
// into stretches. Also checks that every stretch counts the lines it gives.
std::optional<QList<QByteArray>> LinesInParts(const std::string &path, size_t partBytes)
{
    TextFileReader reader(path);
    if (!reader.Eof())
        reader.ReadLine();
    // Taken after the first line, since the bound is compared with the lines still to come.
    const size_t bound = reader.LineBound();
    const std::vector<off_t> starts = reader.StretchStarts(partBytes);
    if (starts.empty())
        return std::nullopt;
    QList<QByteArray> lines;
    // Neighbouring entries of starts enclose one stretch, so n + 1 entries make n stretches.
    for (size_t k = 0; k + 1 < starts.size(); ++k) {
        TextFileReader stretch = reader.StretchReader(starts, k);
        // Counted before the lines are read, so the count must leave the reader where it was;
        // otherwise AllLines would return too few.
        const size_t counted = stretch.LineCount();
        const QList<QByteArray> own = AllLines(stretch);
        lines += own;
        // Lines behind an early stop, such as a Ctrl+Z at a line start, don't belong to the file,
        // so later stretches are left out. The break also skips the count check for this stretch.
        if (stretch.StoppedEarly())
            break;
        if (counted != static_cast<size_t>(own.size()))
            qFatal("stretch %zu: %zu lines counted, %lld read", k, counted, qlonglong(own.size()));
    }
    // qFatal rather than QVERIFY, because the QTest macros return without a value and this
    // function returns one. It ends the whole test program.
    if (bound < static_cast<size_t>(lines.size()))
        qFatal("line bound %zu below %lld lines", bound, qlonglong(lines.size()));
    return lines;
}

// Parts of a few bytes (a line each, or several) for short files, parts of about a block for
// long ones.
void CheckParts(const std::string &path, const QList<QByteArray> &lines, bool longFile)
{
    // The first line is read before the stretches are laid out and is missing from their lines.
    // For an empty file mid(1) is simply empty.
    const QList<QByteArray> rest = lines.mid(1);
    const std::initializer_list<size_t> shortParts = {1, 2, 3, 7, 40};
    const std::initializer_list<size_t> longParts = {5000, 70000};
    for (const size_t partBytes : longFile ? longParts : shortParts) {
        const std::optional<QList<QByteArray>> inParts = LinesInParts(path, partBytes);
        // No value means the reader declined to cut the rest, which is allowed and leaves nothing
        // to compare.
        if (inParts)
            QVERIFY2(*inParts == rest, qPrintable(QString("parts of %1 bytes").arg(partBytes)));
    }
}

} // namespace

// Qt Test runs the private slots in turn, and a slot with a twin ending in _data once for each row
// of that twin. The names must therefore stay paired.
class TestTextFileReader : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void lineRules_data();
    void lineRules();

    void largeFiles_data();
    void largeFiles();
    void fileShortenedBeforeItsStretchesAreRead_data();
    void fileShortenedBeforeItsStretchesAreRead();
    void openErrors_data();
    void openErrors();
    void unreadableFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestTextFileReader::init()
{
    // Runs before every row as well. Assigning the new folder destroys the previous one with its
    // files, so no row sees what another left behind.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestTextFileReader::lineRules_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<QByteArray>>("lines");

    using Lines = QList<QByteArray>;
    QTest::newRow("LF") << QByteArray("a\nb\n") << Lines{"a", "b"};
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << Lines{"a", "b"};
    QTest::newRow("lone CR dropped") << QByteArray("a\rb\r\n\rc\r") << Lines{"ab", "c"};
    QTest::newRow("final line without break") << QByteArray("a\r\nb") << Lines{"a", "b"};
    QTest::newRow("no extra line after final break") << QByteArray("a\n") << Lines{"a"};
    QTest::newRow("two final breaks give one empty line")
        << QByteArray("a\r\n\r\n") << Lines{"a", ""};
    QTest::newRow("empty file") << QByteArray() << Lines{};
    QTest::newRow("only a break") << QByteArray("\n") << Lines{""};
    // The literal is split because a hex escape takes as many hex digits as follow: in one piece,
    // the "b" would become part of the escape.
    QTest::newRow("Ctrl+Z at line start ends the file") << QByteArray("a\r\n\x1a"
                                                                      "b\r\nc\r\n")
                                                        << Lines{"a"};
    QTest::newRow("Ctrl+Z at file start") << QByteArray("\x1a"
                                                        "a\n")
                                          << Lines{};
    QTest::newRow("Ctrl+Z inside a line ends the line") << QByteArray("ab\x1a"
                                                                      "cd\r\nef\r\n")
                                                        << Lines{"ab", "ef"};
    QTest::newRow("Ctrl+Z at the end of the last line") << QByteArray("ab\x1a") << Lines{"ab"};
    // The length is given because the content holds NULs, at which a plain literal would end: a,
    // NUL, b, CR, LF, NUL, LF are 7 bytes.
    QTest::newRow("NUL bytes kept")
        << QByteArray("a\0b\r\n\0\n", 7) << Lines{QByteArray("a\0b", 3), QByteArray(1, '\0')};
    QTest::newRow("8-bit bytes kept")
        << QByteArray("\xe4\xf6\xfc\xdf\n") << Lines{"\xe4\xf6\xfc\xdf"};
    // The one row above the 100000 bytes at which lineRules asks CheckParts for its long parts.
    QTest::newRow("long line") << QByteArray(200000, 'x') + "\nz"
                               << Lines{QByteArray(200000, 'x'), "z"};
}

void TestTextFileReader::lineRules()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<QByteArray>, lines);
    const std::string path = TestSupport::WriteFile(*m_dir, "lines.txt", content);
    TextFileReader reader(path);
    QCOMPARE(AllLines(reader), lines);
    CheckParts(path, lines, content.size() > 100000);
    // Blocks of a few bytes cut every line end, CR LF and Ctrl+Z somewhere.
    for (const size_t blockSize : {1, 2, 3, 7}) {
        TextFileReader smallBlocks(path, blockSize);
        QVERIFY2(AllLines(smallBlocks) == lines, qPrintable(QString::number(blockSize)));
        // With 3 lines first, many of the contents are already at their end when the rewind comes.
        for (const qsizetype linesFirst : {0, 1, 3}) {
            TextFileReader rewound(path, blockSize);
            CheckReadAtAndRewind(rewound, content, lines, linesFirst);
        }
    }

    TextFileReader inMemory = TextFileReader::FromText(content.toStdString());
    QCOMPARE(AllLines(inMemory), lines);
}

// Line ends, Ctrl+Z and file ends at and around the offsets where a block-wise reader may cut.
void TestTextFileReader::largeFiles_data()
{
    QTest::addColumn<QByteArray>("content");

    // The two sizes are 65536 and 262144, each tried one byte before, at and after. For at = 65536
    // the CR LF row puts the CR at offset 65535 and the LF at 65536, so a cut at 65536 separates
    // them.
    for (const qsizetype block : {qsizetype(1) << 16, qsizetype(1) << 18}) {
        for (const qsizetype d : {-1, 0, 1}) {
            const qsizetype at = block + d;
            QTest::addRow("CR LF at %lld", qlonglong(at - 1)) << Filler(at - 1) + "\r\nnext\r\n";
            QTest::addRow("Ctrl+Z at line start at %lld", qlonglong(at)) << Filler(at - 1) +
                                                                                "\n\x1a"
                                                                                "hidden\r\n";
            QTest::addRow("Ctrl+Z inside a line at %lld", qlonglong(at)) << Filler(at) +
                                                                                "\x1a"
                                                                                "rest\r\nnext\r\n";
            QTest::addRow("lone CR at %lld", qlonglong(at)) << Filler(at) + "\rabc\nlast";
            QTest::addRow("file of %lld bytes ending in LF", qlonglong(at))
                << Filler(at - 1) + "\n";
        }
    }
    // 2 * 262144 + 5 = 524293 bytes, longer than two of the larger blocks. The loop turns 18 of
    // them into CRs, at 1, 30000, 59999 and so on, leaving 524275 characters in the line.
    QByteArray longLine(2 * (1 << 18) + 5, 'y');
    for (qsizetype i = 1; i < longLine.size(); i += 29999)
        longLine[i] = '\r';
    QTest::newRow("line over several blocks") << "first\r\n" + longLine + "\r\nend";
}

void TestTextFileReader::largeFiles()
{
    QFETCH(QByteArray, content);
    const std::string path = TestSupport::WriteFile(*m_dir, "large.txt", content);
    TextFileReader reader(path);
    const QList<QByteArray> lines = AllLines(reader);
    const QList<QByteArray> expected = ReferenceLines(content);
    // Compared first, so that a failure shows both counts; the check of the contents only tells
    // that some line differs.
    QCOMPARE(lines.size(), expected.size());
    QVERIFY(lines == expected);
    CheckParts(path, expected, true);
    TextFileReader rewound(path);
    CheckReadAtAndRewind(rewound, content, expected, expected.size() / 2);
}

// The stretches end where the shortened file ends, as reading it in turn would: the file is cut
// `offset` bytes behind the start of one of its ten stretches.
void TestTextFileReader::fileShortenedBeforeItsStretchesAreRead_data()
{
    QTest::addColumn<int>("stretch");
    QTest::addColumn<qsizetype>("offset");

    QTest::newRow("inside the first stretch") << 0 << qsizetype(500);
    QTest::newRow("inside a later one") << 4 << qsizetype(321);
    QTest::newRow("at a stretch's start") << 4 << qsizetype(0);
    QTest::newRow("just before the last stretch") << 9 << qsizetype(-1);
}

void TestTextFileReader::fileShortenedBeforeItsStretchesAreRead()
{
    QFETCH(int, stretch);
    QFETCH(qsizetype, offset);
    // 6 + 10000 + 1 bytes. Once "first" is read, 10001 bytes remain to be cut into stretches of
    // about 1000.
    const QByteArray content = "first\n" + Filler(10000) + "\n";
    const std::string path = TestSupport::WriteFile(*m_dir, "shortened.txt", content);
    TextFileReader reader(path);
    reader.ReadLine();
    const std::vector<off_t> starts = reader.StretchStarts(1000);
    QCOMPARE(starts.size(), size_t(11));
    const off_t kept = starts[static_cast<size_t>(stretch)] + offset;
    // The starts were computed from the full length and are now out of date; the stretches opened
    // below have to notice the new end themselves.
    QCOMPARE(::truncate(path.c_str(), kept), 0);

    QList<QByteArray> lines;
    bool stoppedEarly = false;
    for (size_t k = 0; k + 1 < starts.size() && !stoppedEarly; ++k) {
        TextFileReader part = reader.StretchReader(starts, k);
        lines += AllLines(part);
        stoppedEarly = part.StoppedEarly();
    }
    QVERIFY(stoppedEarly);
    // The expected lines come from the bytes that are left, so a line cut in the middle counts as
    // a last line without break. mid(1) drops "first", which was read before.
    QCOMPARE(lines, ReferenceLines(content.left(kept)).mid(1));
}

void TestTextFileReader::openErrors_data()
{
    QTest::addColumn<QString>("name"); // relative to the temporary folder, or empty
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("code");

    QTest::newRow("missing file") << "missing.txt"
                                  << "Datei nicht gefunden" << 2;
    // A missing last part of the path gives code 2, while a parent that is missing or is no folder
    // gives 3.
    QTest::newRow("missing folder") << "nofolder/missing.txt"
                                    << "Ungültiger Dateiname" << 3;
    QTest::newRow("file used as folder") << "plain.txt/missing.txt"
                                         << "Ungültiger Dateiname" << 3;
    QTest::newRow("a folder") << "folder"
                              << "Dateizugriff verweigert" << 5;
    QTest::newRow("empty name") << QString() << "Ungültiger Dateiname" << 3;
}

void TestTextFileReader::openErrors()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(int, code);
    TestSupport::WriteFile(*m_dir, "plain.txt", "x\n");
    QVERIFY(QDir(m_dir->path()).mkdir("folder"));
    // An empty name must reach the reader as an empty path. Joined to the folder it would name the
    // folder itself, which is the case of code 5.
    const std::string path = name.isEmpty() ? std::string() : m_dir->filePath(name).toStdString();
    try {
        TextFileReader reader(path);
        // Returns from the test when the constructor raises nothing; opening alone must raise the
        // error, without a line being read.
        QFAIL("no error raised");
    } catch (const EInOutError &e) {
        QCOMPARE(QString::fromUtf8(e.what()), message);
        QCOMPARE(e.code, code);
    }
}

void TestTextFileReader::unreadableFile()
{
    const TestSupport::Unprivileged unprivileged(m_dir->path()); // root may read any file
    const std::string path = TestSupport::WriteFile(*m_dir, "locked.txt", "x\n");
    QCOMPARE(::chmod(path.c_str(), 0), 0);
    QCOMPARE(TestSupport::RaisedMessage([&] { TextFileReader reader(path); }),
             QString("Dateizugriff verweigert"));
    ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
}

// Needs no display, as it sets up a QCoreApplication. The moc file is included below because the
// class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestTextFileReader)
#include "tst_textfilereader.moc"
