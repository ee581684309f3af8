#include "platform/ChildProcess.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <cstdlib>

using ChildProcess::TEnding;
using namespace std::chrono_literals;

namespace {

// A helper program for the tests: a shell script with the body.
std::string Script(const QTemporaryDir &dir, const QByteArray &body)
{
    const std::string path = TestSupport::WriteFile(dir, "helper", "#!/bin/sh\n" + body + "\n");
    QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::ExeOwner);
    return path;
}

// Whether the process runs (a zombie waiting for a parent that is not ours counts as ended).
bool Runs(const QByteArray &pid)
{
    QFile stat("/proc/" + pid.trimmed() + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
}

} // namespace

class TestChildProcess : public QObject
{
    Q_OBJECT

private slots:
    // A helper that leaves processes behind: those of its group are killed; one that left the
    // group and still holds the output cannot shrink it under the reader (no SIGBUS) or change it.
    void nothingLeftBehindChangesTheOutput()
    {
        QTemporaryDir dir;
        const std::string helper =
            Script(dir, "sleep 30 & echo $! > \"$0.member\"\n"
                        "setsid sh -c ': > \"$0.left\"; sleep 0.3; truncate -s 0 /dev/fd/1; "
                        "printf x >> /dev/fd/1; echo $? > \"$0.tried\"' \"$0\" &\n"
                        "while [ ! -e \"$0.left\" ]; do sleep 0.01; done\n"
                        "printf 'whole reply'");
        const ChildProcess::TResult result = ChildProcess::Run(helper, {}, {});
        QVERIFY(result.ExitedCleanly());
        QTRY_VERIFY(!Runs(TestSupport::ReadFile(QString::fromStdString(helper + ".member"))));
        QTRY_VERIFY(QFile::exists(QString::fromStdString(helper + ".tried")));
        QCOMPARE(TestSupport::ReadFile(QString::fromStdString(helper + ".tried")), "1\n");
        QCOMPARE(QByteArray(result.Output().data(), static_cast<int>(result.Output().size())),
                 "whole reply");
    }

    void boundsEndTheHelper_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("ending");
        QTest::newRow("hangs") << QByteArray("sleep 30") << int(TEnding::TimedOut);
        QTest::newRow("writes without end")
            << QByteArray("while :; do echo 0123456789; done") << int(TEnding::OutputTooLarge);
        QTest::newRow("writes too much, then ends")
            << QByteArray("head -c 2000 /dev/zero") << int(TEnding::OutputTooLarge);
        QTest::newRow("within the bounds")
            << QByteArray("head -c 1000 /dev/zero; sleep 0.1") << int(TEnding::Ended);
    }
    void boundsEndTheHelper()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, ending);
        QTemporaryDir dir;
        ChildProcess::TBounds bounds;
        bounds.WallTime = 2s;
        bounds.OutputBytes = 1000;
        const auto start = std::chrono::steady_clock::now();
        const ChildProcess::TResult result = ChildProcess::Run(Script(dir, body), {}, bounds);
        QCOMPARE(int(result.Ending), ending);
        QVERIFY(std::chrono::steady_clock::now() - start < 20s);
        QCOMPARE(result.Output().size(), ending == int(TEnding::Ended) ? size_t{1000} : size_t{0});
    }

    // No variable of ours reaches the helper (the shell adds PWD), and it leads a group of its own.
    void helperRunsApart()
    {
        QTemporaryDir dir;
        qputenv("ONDULIS_TEST_SECRET", "1");
        const std::string helper =
            Script(dir, "env | grep -v '^PWD='; echo; cut -d' ' -f5 /proc/$$/stat; echo $$; "
                        "echo error >&2");
        const ChildProcess::TResult result = ChildProcess::Run(helper, {}, {});
        qunsetenv("ONDULIS_TEST_SECRET");
        const QList<QByteArray> lines =
            QByteArray(result.Output().data(), static_cast<int>(result.Output().size()))
                .split('\n');
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], "");
        QCOMPARE(lines[1], lines[2]);
        QCOMPARE(result.ErrorOutput, std::string("error\n"));
    }

    // A host that reaps children of its own (SIGCHLD ignored) leaves no status to read: that is
    // said, never read as a clean exit.
    void lostStatusIsNoSuccess()
    {
        QTemporaryDir dir;
        const std::string helper = Script(dir, "exit 0");
        const auto previous = std::signal(SIGCHLD, SIG_IGN);
        const ChildProcess::TResult result = ChildProcess::Run(helper, {}, {});
        std::signal(SIGCHLD, previous);
        QCOMPARE(int(result.Ending), int(TEnding::StatusLost));
        QVERIFY(!result.ExitedCleanly());
    }
};

QTEST_GUILESS_MAIN(TestChildProcess)
#include "tst_childprocess.moc"
