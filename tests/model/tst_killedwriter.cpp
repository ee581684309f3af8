#include "TestSupport.h"

#include "model/TXasObjList.h"
#include "platform/NumberText.h"
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <random>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int Kills = 200;

// Runs write in a child process and kills it after delay; returns once the child is gone.
void KillWhileWriting(const std::function<void()> &write, std::chrono::microseconds delay)
{
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            write();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    QVERIFY(child > 0);
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
}

// How long a whole write takes in a child, fork and exit included: the shortest of a few, as
// the first ones may pay for cold caches.
std::chrono::microseconds WriteDuration(const std::function<void()> &write)
{
    qint64 shortest = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        const pid_t child = ::fork();
        if (child == 0) {
            write();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        shortest = std::min(shortest, timer.nsecsElapsed() / 1000);
    }
    return std::chrono::microseconds(shortest);
}

QStringList Temporaries(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList({QStringLiteral("*.~*")}, QDir::Files | QDir::Hidden);
}

} // namespace

// A writer killed at any moment leaves the target as the complete old or the complete new file;
// its temporary file goes with a later run's first save in that folder.
class TestKilledWriter : public QObject
{
    Q_OBJECT

private slots:
    void init() { NumberText::SetDecimalSeparator('.'); }

    void killedProjectSaveLeavesOldOrNewProject()
    {
        const std::string measurement =
            TestSupport::WriteFile(m_dir, "m.txt", "%d\nCol 1 E eV\nCol 2 I counts\n# E I\n1 2\n");
        TXasObjList lists[2];
        for (int version = 0; version < 2; ++version)
            for (int i = 0; i < 800; ++i) {
                auto xas = std::make_unique<TXasObject>(measurement);
                xas->Set(&TSpectrumSettings::Shift, version * 1000 + i + 0.5L);
                lists[version].Append(std::move(xas));
            }
        const std::string target = m_dir.filePath("project.xas").toStdString();
        RunKills(target, [&](int version) { lists[version].SaveToFile(target); });
    }

    void killedPictureWriteLeavesOldOrNewPicture()
    {
        TBitmap pictures[2] = {TBitmap(640, 480), TBitmap(640, 480)};
        for (int version = 0; version < 2; ++version) {
            TCanvas &canvas = pictures[version].Canvas();
            canvas.Brush = TBrush{version ? clNavy : clWhite, bsSolid};
            canvas.Rectangle(0, 0, 640, 480);
        }
        const std::string target = m_dir.filePath("plot.bmp").toStdString();
        RunKills(target, [&](int version) { pictures[version].SaveToBmpFile(target); });
    }

private:
    // Writes version 0 and 1 once for reference, then kills a writer of the version the target
    // does not hold at random moments of its work.
    void RunKills(const std::string &target, const std::function<void(int)> &write)
    {
        const QString path = QString::fromStdString(target);
        QByteArray bytes[2];
        for (int version : {1, 0}) {
            write(version);
            bytes[version] = TestSupport::ReadFile(path);
        }
        QVERIFY(bytes[0] != bytes[1]);
        const auto duration = WriteDuration([&] { write(1); });
        write(0);

        std::random_device device;
        const unsigned seed = device();
        std::mt19937 random(seed);
        std::uniform_int_distribution<long long> moment(0, duration.count() * 6 / 5);
        int held = 0;
        int completed = 0;
        for (int k = 0; k < Kills; ++k) {
            KillWhileWriting([&] { write(1 - held); }, std::chrono::microseconds(moment(random)));
            const QByteArray now = TestSupport::ReadFile(path);
            QVERIFY2(now == bytes[0] || now == bytes[1],
                     qPrintable(QStringLiteral("seed %1").arg(seed)));
            completed += now != bytes[held];
            held = now == bytes[1] ? 1 : 0;
        }
        qInfo("%d of %d writes completed before the kill, %d temporary files left", completed,
              Kills, int(Temporaries(m_dir).size()));
        // This process listed the folder at its first save already: a later run cleans it.
        const pid_t laterRun = ::fork();
        if (laterRun == 0) {
            write(1 - held);
            ::_exit(0);
        }
        QCOMPARE(::waitpid(laterRun, nullptr, 0), laterRun);
        QCOMPARE(Temporaries(m_dir), QStringList());
    }

    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestKilledWriter)
#include "tst_killedwriter.moc"
