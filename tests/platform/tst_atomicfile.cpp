#include "TestSupport.h"

#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/FileErrors.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Keeps the setuid, setgid and sticky bits along with the nine permission bits. A failed stat
// gives 0, so a missing file does not match an expected mode such as 0640.
mode_t ModeOf(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The mask can only be read by setting another one, so it is set to 0 and put back at once. No
// other thread may create files between the two calls.
mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

// The file-writing steps that the failed-save tests of the project and the pictures do not
// reach: the replaced file's permissions, an abandoned write, and targets that are no files.
class TestAtomicFile : public QObject
{
    Q_OBJECT

private slots:
    void replacesTheTargetWithItsPermissions_data();
    void replacesTheTargetWithItsPermissions();
    void abandonedWriteLeavesTheOldFile();
    void replacingRemovesWhatKilledWritersLeft();
    void writingManyFilesStopsWhereWritingInOrderWould();
    void symbolicLinkIsFollowed_data();
    void symbolicLinkIsFollowed();
    void targetThatCannotBeAFile_data();
    void targetThatCannotBeAFile();
    void pipeGetsTheBytesItself();
};

void TestAtomicFile::replacesTheTargetWithItsPermissions_data()
{
    QTest::addColumn<int>("oldMode"); // 0: no old file

    QTest::newRow("new file") << 0;
    QTest::newRow("replaced file") << 0640;
}

void TestAtomicFile::replacesTheTargetWithItsPermissions()
{
    QFETCH(int, oldMode);

    QTemporaryDir dir;
    const QString target = dir.filePath("out.txt");
    if (oldMode != 0) {
        TestSupport::WriteFile(dir, "out.txt", "old content, longer than the new");
        // The mode is set by chmod because, unlike a mode given at creation, it is not cut down by
        // the umask.
        QVERIFY(::chmod(QFile::encodeName(target).constData(), mode_t(oldMode)) == 0);
    }

    // More than the write buffer, so the bytes reach the file in several writes.
    const std::string content = std::string(100000, 'x') + "end";
    AtomicFile::WriteFile(target.toStdString(), content, FileErrors::CannotCreateMessage);

    QCOMPARE(TestSupport::ReadFile(target), QByteArray::fromStdString(content));
    // A replaced file keeps 0640, while a new one gets what an ordinary creation would give: with
    // a umask of 022, 0666 becomes 0644.
    QCOMPARE(ModeOf(target), oldMode != 0 ? mode_t(oldMode) : 0666 & ~CurrentUmask());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.txt"});
}

void TestAtomicFile::abandonedWriteLeavesTheOldFile()
{
    QTemporaryDir dir;
    const std::string target = TestSupport::WriteFile(dir, "out.txt", "old");
    {
        // The inner block ends the object's life with nothing but Write called on it, and that is
        // what abandons the write. The checks must come after the block, when the destructor has
        // run.
        AtomicFile file(target, FileErrors::CannotCreateMessage);
        file.Write(std::string(200000, 'n'));
    }
    QCOMPARE(TestSupport::ReadFile(QString::fromStdString(target)), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.txt"});
}

// A writer killed mid-way leaves its temporary file "<target>.~<host>-<pid>-<n>". A run's first
// replacement in a folder takes away those of this machine's processes that no longer run, of
// every target there; files of running processes and of other machines stay, and so do other
// names. Later replacements in the same run list the folder no more.
void TestAtomicFile::replacingRemovesWhatKilledWritersLeft()
{
    QTemporaryDir dir;
    QStringList written;
    {
        AtomicFile probe(dir.filePath("probe").toStdString(), FileErrors::CannotCreateMessage);
        written = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    }
    char hostName[256] = {};
    QCOMPARE(::gethostname(hostName, sizeof hostName - 1), 0);
    const QByteArray host(hostName);
    const QByteArray ownPid = QByteArray::number(::getpid());
    QCOMPARE(written.size(), 1);
    QVERIFY2(written[0].startsWith("probe.~" + host + "-" + ownPid + "-"), qPrintable(written[0]));

    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    QCOMPARE(::waitpid(ended, nullptr, 0), ended);
    const QByteArray dead = host + "-" + QByteArray::number(ended);
    const QStringList left{"out.txt.~" + dead + "-0", "out.txt.~" + dead + "-12",
                           "other.txt.~" + dead + "-0"};
    const QStringList kept{"out.txt.~" + host + "-" + ownPid + "-99",
                           "out.txt.~" + dead,
                           "out.txt.~" + dead + "-1-2",
                           "out.txt.~other" + dead + "-1",
                           "out.txt.~" + QByteArray::number(ended) + "-0",
                           ".~" + dead + "-0"};
    for (const QString &name : left + kept)
        TestSupport::WriteFile(dir, name, "part");
    const auto files = [&dir] {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    };
    const std::string target = dir.filePath("out.txt").toStdString();

    AtomicFile::WriteFile(target, "new", FileErrors::CannotCreateMessage);
    QStringList expected = kept;
    expected << "out.txt";
    expected.sort();
    QCOMPARE(files(), expected);

    TestSupport::WriteFile(dir, left[0], "part");
    AtomicFile::WriteFile(target, "newer", FileErrors::CannotCreateMessage);
    QVERIFY(files().contains(left[0]));
    const pid_t laterRun = ::fork();
    if (laterRun == 0) {
        AtomicFile::WriteFile(target, "newest", FileErrors::CannotCreateMessage);
        ::_exit(0);
    }
    QCOMPARE(::waitpid(laterRun, nullptr, 0), laterRun);
    QCOMPARE(files(), expected);
}

// Files written side by side end as writing them one after the other would: those before the
// first that fails are replaced, it and those after it keep their old bytes, and no temporary
// file stays behind. More files than are written at once, so that a later group fails, and
// enough bytes that they are written by several threads.
void TestAtomicFile::writingManyFilesStopsWhereWritingInOrderWould()
{
    QTemporaryDir dir;
    std::vector<std::string> targets;
    std::vector<std::string> contents;
    for (int i = 0; i < 300; ++i) {
        targets.push_back(TestSupport::WriteFile(dir, QString::number(i), "old"));
        contents.push_back("new " + std::to_string(i) + std::string(i * 100, 'x'));
    }
    const int refusing = 280;
    QCOMPARE(::chmod(targets[refusing].c_str(), 0444), 0);
    std::vector<AtomicFile::TNamedContent> files;
    for (size_t i = 0; i < targets.size(); ++i)
        files.push_back({targets[i], contents[i]});
    try {
        AtomicFile::WriteFiles(files, FileErrors::CannotCreateMessage);
        QFAIL("no error");
    } catch (const EInOutError &error) {
        QCOMPARE(std::string(error.what()),
                 FileErrors::CannotCreateMessage(targets[refusing], EACCES));
    }
    for (size_t i = 0; i < targets.size(); ++i)
        QCOMPARE(TestSupport::ReadFile(QString::fromStdString(targets[i])).toStdString(),
                 i < refusing ? contents[i] : std::string("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 300);

    files.erase(files.begin() + refusing);
    AtomicFile::WriteFiles(files, FileErrors::CannotCreateMessage);
    QCOMPARE(TestSupport::ReadFile(QString::fromStdString(targets.back())).toStdString(),
             contents.back());
}

void TestAtomicFile::symbolicLinkIsFollowed_data()
{
    QTest::addColumn<bool>("dangling");

    QTest::newRow("to a file") << false;
    QTest::newRow("dangling") << true;
}

// The file the link points to is replaced (or made), and the link stays a link.
void TestAtomicFile::symbolicLinkIsFollowed()
{
    QFETCH(bool, dangling);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("data"));
    if (!dangling)
        TestSupport::WriteFile(dir, "data/real.txt", "old");
    // The link holds a relative path, which counts from the folder of the link and not from the
    // working directory of the test.
    QVERIFY(QFile::link("data/real.txt", dir.filePath("link.txt")));

    AtomicFile::WriteFile(dir.filePath("link.txt").toStdString(), "new",
                          FileErrors::CannotCreateMessage);

    QVERIFY(QFileInfo(dir.filePath("link.txt")).isSymLink());
    QCOMPARE(TestSupport::ReadFile(dir.filePath("data/real.txt")), QByteArray("new"));
    // The listing is of the folder of the real file, where a leftover temporary file would show up
    // beside it.
    QCOMPARE(QDir(dir.filePath("data")).entryList(QDir::Files | QDir::Hidden),
             QStringList{"real.txt"});
}

void TestAtomicFile::targetThatCannotBeAFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");

    // Every row gives the path, the errno value expected in the exception and the German reason
    // that ends its message.
    QTest::newRow("a folder") << "folder" << EISDIR << "Dateizugriff verweigert";
    QTest::newRow("below a file") << "file/out.txt" << ENOTDIR << "Ungültiger Dateiname";
}

void TestAtomicFile::targetThatCannotBeAFile()
{
    QFETCH(QString, name);
    QFETCH(int, error);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    TestSupport::WriteFile(dir, "file", "old");
    const std::string target = dir.filePath(name).toStdString();
    try {
        AtomicFile::WriteFile(target, "new", FileErrors::CannotCreateMessage);
        QFAIL("no error");
    } catch (const EInOutError &raised) {
        QCOMPARE(raised.what(),
                 "Datei " + target + " kann nicht erstellt werden. " + reason.toStdString());
        QCOMPARE(raised.code, error);
    }
    // Folders are listed too, so this shows both that the obstacles are still there and that
    // nothing was added beside them; the next check looks inside the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"file", "folder"}));
    QVERIFY(QDir(dir.filePath("folder")).isEmpty());
    QCOMPARE(TestSupport::ReadFile(dir.filePath("file")), QByteArray("old"));
}

// A FIFO (as /dev/stdout behind a pipe) stays in place and its reader gets the bytes.
void TestAtomicFile::pipeGetsTheBytesItself()
{
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath("fifo"));
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    // The reader must be open before the write, since opening a FIFO for writing normally waits
    // for one. O_NONBLOCK lets this open return without a writer, so one thread can do both ends
    // and the three bytes wait in the pipe.
    const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);

    AtomicFile::WriteFile(fifo.toStdString(), "new", FileErrors::CannotCreateMessage);

    char bytes[8] = {};
    const ssize_t read = ::read(reader, bytes, sizeof bytes);
    ::close(reader);
    // A failed read returns -1, which makes QByteArray take the zeroed buffer as an empty string,
    // so the comparison fails.
    QCOMPARE(QByteArray(bytes, static_cast<qsizetype>(read)), QByteArray("new"));
    struct stat status;
    QVERIFY(::stat(fifo.constData(), &status) == 0 && S_ISFIFO(status.st_mode));
    // Without QDir::System the listing would leave out the FIFO.
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"fifo"});
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
