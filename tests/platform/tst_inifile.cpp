/*
 * Pins down how TIniFile reads, changes, writes and deletes project files, including the German
 * messages of its EInOutError. Most tests write raw bytes to project.xas in a fresh temporary
 * folder, load them and compare values or the whole normalised text. The later tests take
 * permissions away or put a folder in the file's place, then check both the message and what is
 * left on disk. Every row gets its own folder from init(), and cleanup() must make it writable
 * again before removing it.
 */
#include "platform/Exceptions.h"
#include "platform/TIniFile.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>
#include <random>
#include <string>

#include <unistd.h>

namespace {

// Borrows the bytes without copying, so the array must outlive the view. The length is passed
// along, which keeps NUL bytes inside the text.
std::string_view View(const QByteArray &bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Copies by length rather than up to the first NUL, so that comparisons see the whole text.
QByteArray Bytes(const std::string &text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The message of the EInOutError the action raises, empty when it raises none.
std::string InOutErrorOf(const std::function<void()> &action)
{
    try {
        // Only EInOutError is turned into text. Another exception type passes through and makes
        // the test fail instead of looking like an expected message.
        action();
    } catch (const EInOutError &error) {
        return error.what();
    }
    return {};
}

QByteArray RandomJunk(unsigned seed, int size)
{
    // Mostly the characters that carry structure, so that the junk hits every branch.
    static const char alphabet[] = "[]=\r\n \t\"'aZ;\0\x80\xff";
    // The seed fixes the sequence, so a failing row can be repeated by its number.
    std::mt19937 generator(seed);
    // Both bounds are included. sizeof also counts the literal's closing NUL, so the last index is
    // sizeof - 2: 16 bytes give 0 to 14. The NUL written inside the literal is still drawn.
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 2);
    QByteArray junk;
    for (int i = 0; i < size; ++i)
        junk.append(alphabet[pick(generator)]);
    return junk;
}

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readString_data();
    void readString();
    void sectionExists_data();
    void sectionExists();
    void junkInput_data();
    void junkInput();
    void writeString_data();
    void writeString();
    void text_data();
    void text();

    void missingFileReadsEmpty();
    void unreadableFile();
    void updateFileWritesText();
    void emptyDocumentReplacesOldFile();
    void updateFileFailure_data();
    void updateFileFailure();
    void deleteFile_data();
    void deleteFile();

private:
    std::string WriteProject(const QByteArray &content);
    QStringList FolderEntries() const;

    // Owned by the fixture: created in init() and deleted in cleanup(), around every test function
    // and every data row.
    QTemporaryDir *m_dir = nullptr;
};

// A new folder per row keeps files and permissions of one row from reaching the next.
void TestIniFile::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
}

// Runs after failed rows too, so the permissions a test took away need no restoring in the test
// itself.
void TestIniFile::cleanup()
{
    // Give write permission back so that the folder can be removed.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    delete m_dir;
    m_dir = nullptr;
}

// Returns the path to hand to TIniFile. The name is the same on each call, so a second call within
// a row replaces the first content.
std::string TestIniFile::WriteProject(const QByteArray &content)
{
    return TestSupport::WriteFile(*m_dir, "project.xas", content);
}

// Hidden entries are listed as well, so that a leftover temporary file with a leading dot would be
// noticed.
QStringList TestIniFile::FolderEntries() const
{
    return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

void TestIniFile::readString_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("expected"); // "?" is the default passed in

    // Longer than the 2047 characters a read returns, so the rows at the end can show the cut.
    const QByteArray longValue(2100, 'a');

    QTest::newRow("plain") << QByteArray("[0]\r\nFileName=a.dat\r\n") << QByteArray("0")
                           << QByteArray("FileName") << QByteArray("a.dat");
    QTest::newRow("section case") << QByteArray("[Sec]\r\nk=v\r\n") << QByteArray("sEC")
                                  << QByteArray("k") << QByteArray("v");
    QTest::newRow("key case") << QByteArray("[s]\r\nNormPreRangeA=v\r\n") << QByteArray("s")
                              << QByteArray("normprerangea") << QByteArray("v");
    // The two bytes are the capital and small form of one letter in Latin-1. Case is ignored for
    // ASCII letters only, so the key is not found and the default comes back.
    QTest::newRow("8-bit letters not folded") << QByteArray("[s]\r\n\xC4=v\r\n") << QByteArray("s")
                                              << QByteArray("\xE4") << QByteArray("?");
    QTest::newRow("blanks around key and value")
        << QByteArray("[s]\r\n \t Key \t=  v a l \t\r\n") << QByteArray("s") << QByteArray("key")
        << QByteArray("v a l");
    QTest::newRow("blanks before header")
        << QByteArray("  [s]\r\nk=v\r\n") << QByteArray("s") << QByteArray("k") << QByteArray("v");
    QTest::newRow("double quotes") << QByteArray("[s]\r\nk=\" a b \"\r\n") << QByteArray("s")
                                   << QByteArray("k") << QByteArray(" a b ");
    QTest::newRow("single quotes") << QByteArray("[s]\r\nk= 'x' \r\n") << QByteArray("s")
                                   << QByteArray("k") << QByteArray("x");
    // One matching pair is taken off and no more: ""x"" reads as "x" with its inner quotes.
    QTest::newRow("one pair only") << QByteArray("[s]\r\nk=\"\"x\"\"\r\n") << QByteArray("s")
                                   << QByteArray("k") << QByteArray("\"x\"");
    QTest::newRow("mismatched quotes") << QByteArray("[s]\r\nk=\"x'\r\n") << QByteArray("s")
                                       << QByteArray("k") << QByteArray("\"x'");
    // A single character cannot be both the opening and the closing quote, so it stays.
    QTest::newRow("lone quote") << QByteArray("[s]\r\nk=\"\r\n") << QByteArray("s")
                                << QByteArray("k") << QByteArray("\"");
    QTest::newRow("inner quotes") << QByteArray("[s]\r\nk=a\"b\"\r\n") << QByteArray("s")
                                  << QByteArray("k") << QByteArray("a\"b\"");
    // The key ends at the first equals sign; later ones belong to the value.
    QTest::newRow("equals in value") << QByteArray("[s]\r\nk=a=b\r\n") << QByteArray("s")
                                     << QByteArray("k") << QByteArray("a=b");
    // A key that is present with nothing behind it counts as found. Falling back to the default
    // here would make a deliberately emptied entry unreadable.
    QTest::newRow("empty value is no default")
        << QByteArray("[s]\r\nk=\r\n") << QByteArray("s") << QByteArray("k") << QByteArray("");
    QTest::newRow("key in later section") << QByteArray("[a]\r\nk=1\r\n[b]\r\nk=2\r\n")
                                          << QByteArray("b") << QByteArray("k") << QByteArray("2");
    QTest::newRow("keys in any order") << QByteArray("[s]\r\nb=2\r\na=1\r\n") << QByteArray("s")
                                       << QByteArray("a") << QByteArray("1");
    QTest::newRow("first of two keys") << QByteArray("[s]\r\nk=1\r\nK=2\r\n") << QByteArray("s")
                                       << QByteArray("k") << QByteArray("1");
    QTest::newRow("first of two sections") << QByteArray("[s]\r\nk=1\r\n[S]\r\nk=2\r\n")
                                           << QByteArray("s") << QByteArray("k") << QByteArray("1");
    // The lookup stops at the first section of that name. Sections with equal names are not
    // merged, so b is not found although the second one holds it.
    QTest::newRow("key only in second section")
        << QByteArray("[s]\r\na=1\r\n[s]\r\nb=2\r\n") << QByteArray("s") << QByteArray("b")
        << QByteArray("?");
    QTest::newRow("blank lines") << QByteArray("\r\n\r\n[s]\r\n\r\n \t\r\nk=v\r\n\r\n")
                                 << QByteArray("s") << QByteArray("k") << QByteArray("v");
    QTest::newRow("line without equals")
        << QByteArray("[s]\r\nk\r\n") << QByteArray("s") << QByteArray("k") << QByteArray("?");
    QTest::newRow("key before any section")
        << QByteArray("k=v\r\n[s]\r\n") << QByteArray("s") << QByteArray("k") << QByteArray("?");
    QTest::newRow("LF ends") << QByteArray("[s]\nk=v\n") << QByteArray("s") << QByteArray("k")
                             << QByteArray("v");
    QTest::newRow("mixed ends, none at the end")
        << QByteArray("[a]\nx=1\r\n[s]\r\nk=v") << QByteArray("s") << QByteArray("k")
        << QByteArray("v");
    QTest::newRow("text after header") << QByteArray("[s] junk\r\nk=v\r\n") << QByteArray("s")
                                       << QByteArray("k") << QByteArray("v");
    // Without its closing bracket "[t" is no header and has no equals sign either. The line is
    // ignored and k still belongs to section s.
    QTest::newRow("header without bracket") << QByteArray("[s]\r\n[t\r\nk=v\r\n") << QByteArray("s")
                                            << QByteArray("k") << QByteArray("v");
    QTest::newRow("nameless section")
        << QByteArray("[]\r\nk=v\r\n") << QByteArray("") << QByteArray("k") << QByteArray("v");
    // The lengths are given because a literal would otherwise end at its NUL: 5 bytes of header
    // line, 2 for "k=", 3 of value and 2 for the line end make 12.
    QTest::newRow("8-bit and NUL bytes")
        << QByteArray("[s]\r\nk=\xE4\0\xFF\r\n", 12) << QByteArray("s") << QByteArray("k")
        << QByteArray("\xE4\0\xFF", 3);
    QTest::newRow("missing section")
        << QByteArray("[s]\r\nk=v\r\n") << QByteArray("t") << QByteArray("k") << QByteArray("?");
    QTest::newRow("2047 characters kept")
        << "[s]\r\nk=" + longValue.left(2047) + "\r\n"
        << QByteArray("s") << QByteArray("k") << longValue.left(2047);
    QTest::newRow("longer value cut to 2047")
        << "[s]\r\nk=" + longValue + "\r\n"
        << QByteArray("s") << QByteArray("k") << longValue.left(2047);
    // Quoted, the value is b and 2100 letters a. Taking the quotes off first leaves 2101
    // characters, cut to b and 2046 letters. Cutting first would lose the closing quote and leave
    // the opening one in the result.
    QTest::newRow("quotes removed before the cut")
        << "[s]\r\nk=\"b" + longValue + "\"\r\n"
        << QByteArray("s") << QByteArray("k") << "b" + longValue.left(2046);
}

void TestIniFile::readString()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);

    const TIniFile ini(WriteProject(content));
    // The default "?" tells a missing key from one with an empty value.
    QCOMPARE(Bytes(ini.ReadString(View(section), View(key), "?")), expected);
}

void TestIniFile::sectionExists_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<bool>("exists");

    QTest::newRow("present") << QByteArray("[0]\r\n") << QByteArray("0") << true;
    QTest::newRow("other case") << QByteArray("[Abc]\r\n") << QByteArray("aBC") << true;
    // A header alone makes a section exist; it needs no keys.
    QTest::newRow("empty section") << QByteArray("[a]\r\n[b]\r\n") << QByteArray("a") << true;
    QTest::newRow("absent") << QByteArray("[0]\r\n") << QByteArray("1") << false;
    // Agrees with readString(), where a header without its closing bracket opens no section.
    QTest::newRow("no closing bracket") << QByteArray("[0\r\n") << QByteArray("0") << false;
    QTest::newRow("empty file") << QByteArray() << QByteArray("0") << false;
}

void TestIniFile::sectionExists()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, section);
    QFETCH(bool, exists);

    QCOMPARE(TIniFile(WriteProject(content)).SectionExists(View(section)), exists);
}

void TestIniFile::junkInput_data()
{
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("NUL bytes") << QByteArray(4096, '\0');
    // 10 << 20 is 10485760, so a single value of that many bytes has to load.
    QTest::newRow("10 MB line") << QByteArray("[s]\r\nk=") + QByteArray(10 << 20, 'x');
    QTest::newRow("10 MB of brackets") << QByteArray(10 << 20, '[');
    // Many tiny lines stress the number of sections rather than the length of a line.
    QTest::newRow("nameless sections") << QByteArray("[]\r\n").repeated(100000);
    QTest::newRow("open brackets") << QByteArray("[\r\n[=\r\n").repeated(100000);
    QTest::newRow("carriage returns") << QByteArray(1 << 20, '\r');
    QTest::newRow("one section, many keys") << "[s]\n" + QByteArray("k=v\n").repeated(500000);
    for (unsigned seed = 1; seed <= 5; ++seed)
        QTest::addRow("random %u", seed) << RandomJunk(seed, 200000);
}

// Junk must load, answer and come back unchanged through the writer's own format.
void TestIniFile::junkInput()
{
    QFETCH(QByteArray, content);

    TIniFile ini(WriteProject(content));
    // The results of these two calls are not looked at, since junk may or may not contain such
    // names. They only have to return.
    ini.ReadString("s", "k", "");
    ini.SectionExists("");
    // Written before the text is taken, so the text holds both what survived of the junk and one
    // known entry.
    ini.WriteString("s", "k", "v");
    const std::string text = ini.Text();
    QCOMPARE(ini.ReadString("s", "k", ""), std::string("v"));

    // Loads the normalised text through a real file. Normalising a second time must change
    // nothing, or repeated saving would alter a project bit by bit.
    const TIniFile reread(WriteProject(Bytes(text)));
    QVERIFY(reread.Text() == text);
}

void TestIniFile::writeString_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("expectedText");

    QTest::newRow("empty document")
        << QByteArray() << QByteArray("0") << QByteArray("FileName") << QByteArray("C:\\a b.dat")
        << QByteArray("[0]\r\nFileName=C:\\a b.dat\r\n");
    // Section and key are found without regard to case, but the spelling already in the document
    // is kept: writing S and A changes "a=1" to "a=9".
    QTest::newRow("replace in place, key spelling kept")
        << QByteArray("[s]\r\na=1\r\nb=2\r\n") << QByteArray("S") << QByteArray("A")
        << QByteArray("9") << QByteArray("[s]\r\na=9\r\nb=2\r\n");
    // The new key goes before the next header. At the end of the document it would fall into
    // section t.
    QTest::newRow("append at end of section")
        << QByteArray("[s]\r\na=1\r\n[t]\r\nx=0\r\n") << QByteArray("s") << QByteArray("b")
        << QByteArray("2") << QByteArray("[s]\r\na=1\r\nb=2\r\n[t]\r\nx=0\r\n");
    QTest::newRow("new section at end")
        << QByteArray("[s]\r\na=1\r\n") << QByteArray("T") << QByteArray("k") << QByteArray("v")
        << QByteArray("[s]\r\na=1\r\n[T]\r\nk=v\r\n");
    QTest::newRow("first of two sections")
        << QByteArray("[s]\r\na=1\r\n[S]\r\na=2\r\n") << QByteArray("s") << QByteArray("a")
        << QByteArray("3") << QByteArray("[s]\r\na=3\r\n[S]\r\na=2\r\n");
    QTest::newRow("first of two keys")
        << QByteArray("[s]\r\na=1\r\nA=2\r\n") << QByteArray("s") << QByteArray("a")
        << QByteArray("3") << QByteArray("[s]\r\na=3\r\nA=2\r\n");
    QTest::newRow("empty value") << QByteArray("[s]\r\na=1\r\n") << QByteArray("s")
                                 << QByteArray("a") << QByteArray("")
                                 << QByteArray("[s]\r\na=\r\n");
    // Reading strips outer blanks, so a value that begins or ends with one is wrapped in double
    // quotes to survive.
    QTest::newRow("blanks at the ends quoted")
        << QByteArray() << QByteArray("s") << QByteArray("a") << QByteArray(" x y\t")
        << QByteArray("[s]\r\na=\" x y\t\"\r\n");
    // Reading takes one pair of quotes off. Without the added pair 'x' would come back as x.
    QTest::newRow("own quotes quoted") << QByteArray() << QByteArray("s") << QByteArray("a")
                                       << QByteArray("'x'") << QByteArray("[s]\r\na=\"'x'\"\r\n");
    // A quote at one end forms no pair and is not stripped when read, so no wrapping is needed.
    QTest::newRow("quote at one end only as it is")
        << QByteArray() << QByteArray("s") << QByteArray("a") << QByteArray("\"x")
        << QByteArray("[s]\r\na=\"x\r\n");
}

void TestIniFile::writeString()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, expectedText);

    TIniFile ini(WriteProject(content));
    ini.WriteString(View(section), View(key), View(value));
    QCOMPARE(Bytes(ini.Text()), expectedText);
    // The value must come back unchanged from the document in memory, and below from its text
    // after a new parse, so quoting and unquoting have to match.
    QCOMPARE(Bytes(ini.ReadString(View(section), View(key), "?")), value);
    // Parses the text directly. Nothing is saved here, so the name does not have to belong to a
    // file.
    const TIniFile reread = TIniFile::FromText("reread.ini", ini.Text());
    QCOMPARE(Bytes(reread.ReadString(View(section), View(key), "?")), value);
}

void TestIniFile::text_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("expectedText");

    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("already in form") << QByteArray("[0]\r\nFileName=a\r\nSelected=1\r\n[1]\r\n")
                                     << QByteArray("[0]\r\nFileName=a\r\nSelected=1\r\n[1]\r\n");
    // "lead" stands before any section and "junk" has no equals sign, so both go, as does the text
    // behind the header. "=e" stays: an empty key is still an entry.
    QTest::newRow("blanks, LF, blank lines and junk dropped, quotes kept")
        << QByteArray("lead\n  [a] x\n k = 'v' \n junk\n\n\n[b]\r\n=e\n")
        << QByteArray("[a]\r\nk='v'\r\n[b]\r\n=e\r\n");
    // Repeated keys and sections are kept in order, although reads and writes reach only the
    // first. Loading and saving therefore loses no entries.
    QTest::newRow("duplicates kept") << QByteArray("[a]\nk=1\nk=2\n[A]\nk=3\n")
                                     << QByteArray("[a]\r\nk=1\r\nk=2\r\n[A]\r\nk=3\r\n");
}

void TestIniFile::text()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, expectedText);

    QCOMPARE(Bytes(TIniFile(WriteProject(content)).Text()), expectedText);
}

void TestIniFile::missingFileReadsEmpty()
{
    // A missing file and a missing folder both give an empty document without an error; only
    // saving can fail later.
    for (const QString &name : {QStringLiteral("none.xas"), QStringLiteral("no/folder.xas")}) {
        const TIniFile ini(m_dir->filePath(name).toStdString());
        QVERIFY(ini.Text().empty());
        QCOMPARE(ini.ReadString("0", "FileName", "?"), std::string("?"));
    }
}

void TestIniFile::unreadableFile()
{
    // A folder exists but cannot be read as a file, so it raises an error instead of counting as
    // missing.
    QCOMPARE(InOutErrorOf([&] { TIniFile ini(m_dir->path().toStdString()); }),
             std::string("Dateizugriff verweigert"));

    // Lives to the end of the function, so the load below runs under it.
    const TestSupport::Unprivileged unprivileged(m_dir->path()); // root may read any file
    const std::string name = WriteProject("[0]\r\n");
    // Write permission alone is left, which makes opening for reading fail.
    QVERIFY(QFile::setPermissions(QString::fromStdString(name), QFile::WriteOwner));
    QCOMPARE(InOutErrorOf([&] { TIniFile ini(name); }), std::string("Dateizugriff verweigert"));
}

void TestIniFile::updateFileWritesText()
{
    const std::string name = WriteProject("[old]\r\nk=v\r\n");
    TIniFile ini(name);
    ini.WriteString("0", "FileName", "a.dat");
    // The comma is ordinary text to the document; numbers are not interpreted.
    ini.WriteString("0", "Shift", "-2,5");
    ini.UpdateFile();

    // Sections that were not touched stay in front, and the new one follows with its keys in the
    // order of writing.
    QCOMPARE(TestSupport::ReadFile(QString::fromStdString(name)),
             QByteArray("[old]\r\nk=v\r\n[0]\r\nFileName=a.dat\r\nShift=-2,5\r\n"));
    // No temporary file may remain beside the project after a successful save.
    QCOMPARE(FolderEntries(), QStringList{"project.xas"});
    QCOMPARE(TIniFile(name).ReadString("0", "shift", ""), std::string("-2,5"));
}

void TestIniFile::emptyDocumentReplacesOldFile()
{
    const std::string name = WriteProject("[0]\r\nFileName=old.dat\r\nShift=3\r\n");
    // Takes the name without loading what is there: section 0 is missing although the file on disk
    // has it. The save then replaces the old content whole, so Shift is gone.
    TIniFile ini = TIniFile::Empty(name);
    QVERIFY(!ini.SectionExists("0"));
    ini.WriteString("0", "FileName", "new.dat");
    ini.UpdateFile();
    QCOMPARE(TestSupport::ReadFile(QString::fromStdString(name)),
             QByteArray("[0]\r\nFileName=new.dat\r\n"));
}

void TestIniFile::updateFileFailure_data()
{
    QTest::addColumn<QString>("expectedMessage"); // %1 stands for the file name

    // A target that exists gives the access message, while one that would have to be created gives
    // the message with its name.
    QTest::newRow("read-only file") << "Dateizugriff verweigert";
    QTest::newRow("read-only folder") << "Dateizugriff verweigert";
    QTest::newRow("target is a folder") << "Dateizugriff verweigert";
    QTest::newRow("missing folder") << "In %1 kann nicht geschrieben werden";
    QTest::newRow("new file in read-only folder") << "In %1 kann nicht geschrieben werden";
}

// A failed save leaves the old file byte for byte and no temporary file behind.
void TestIniFile::updateFileFailure()
{
    QFETCH(QString, expectedMessage);
    // The row names steer the set-up below, so renaming a row changes what it tests.
    const QString situation = QTest::currentDataTag();

    const QByteArray oldContent("[0]\r\nFileName=old.dat\r\n");
    QString name = QString::fromStdString(WriteProject(oldContent));
    if (situation == "target is a folder")
        name = m_dir->filePath("folder.xas");
    else if (situation == "missing folder")
        name = m_dir->filePath("missing/project.xas");
    else if (situation == "new file in read-only folder")
        name = m_dir->filePath("new.xas");
    // Loaded before the obstacle is put up. With folder.xas already there the constructor itself
    // would raise, and UpdateFile would not be reached.
    TIniFile ini(name.toStdString());
    ini.WriteString("0", "FileName", "new.dat");

    if (situation == "read-only file") {
        // On POSIX, replacing a file by renaming needs write permission on the folder only. The
        // row demands that a read-only file is refused all the same.
        QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup));
    } else if (situation == "target is a folder") {
        QVERIFY(QDir(m_dir->path()).mkdir("folder.xas"));
    }
    std::optional<TestSupport::Unprivileged> unprivileged; // root may write into any folder
    // Matches two rows, the one with an existing file and the one with a new file.
    if (situation.endsWith("read-only folder")) {
        unprivileged.emplace(m_dir->path());
        // Reading and entering stay allowed, so the entries can still be listed and the old file
        // compared below.
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));
    }
    // Taken after the set-up, so that folder.xas counts as present before the save.
    const QStringList entriesBefore = FolderEntries();

    const std::string message = InOutErrorOf([&] { ini.UpdateFile(); });
    QCOMPARE(QString::fromStdString(message), QString(expectedMessage).replace("%1", name));

    QCOMPARE(FolderEntries(), entriesBefore);
    // Checked in every row, also where the save was aimed at another name.
    QCOMPARE(TestSupport::ReadFile(m_dir->filePath("project.xas")), oldContent);
}

void TestIniFile::deleteFile_data()
{
    QTest::addColumn<QString>("expectedMessage"); // empty when the file is deleted

    QTest::newRow("writable file") << "";
    QTest::newRow("missing file") << "Datei nicht gefunden";
    // POSIX lets a file be removed when its folder is writable, whatever the file's own mode. As
    // with saving, the file's read-only mark has to be respected.
    QTest::newRow("read-only file") << "Dateizugriff verweigert";
    QTest::newRow("folder") << "Dateizugriff verweigert";
    QTest::newRow("read-only folder") << "Dateizugriff verweigert";
}

void TestIniFile::deleteFile()
{
    QFETCH(QString, expectedMessage);
    const QString situation = QTest::currentDataTag();

    // Written while the folder is still writable; the branches below then change the name or the
    // permissions.
    QString name = QString::fromStdString(WriteProject("[0]\r\n"));
    if (situation == "missing file") {
        name = m_dir->filePath("none.xas");
    } else if (situation == "read-only file") {
        QVERIFY(QFile::setPermissions(name, QFile::ReadOwner));
    } else if (situation == "folder") {
        name = m_dir->path();
    }
    std::optional<TestSupport::Unprivileged> unprivileged; // root may delete from any folder
    if (situation == "read-only folder") {
        unprivileged.emplace(m_dir->path());
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));
    }
    // Tells a file that was missing from the start from one that was deleted.
    const bool existedBefore = QFileInfo::exists(name);

    QCOMPARE(
        QString::fromStdString(InOutErrorOf([&] { TIniFile::DeleteFile(name.toStdString()); })),
        expectedMessage);
    // After success the file must be gone; after an error it must be as before. A missing file
    // gives false on both sides, a read-only one true.
    QCOMPARE(QFileInfo::exists(name), existedBefore && !expectedMessage.isEmpty());
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
