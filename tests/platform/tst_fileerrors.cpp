#include "platform/FileErrors.h"

#include <QTest>

#include <cerrno>
#include <cstring>

class TestFileErrors : public QObject
{
    Q_OBJECT

private slots:
    void systemReason_data();
    void systemReason();
};

void TestFileErrors::systemReason_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no such file") << ENOENT << "Datei oder Ordner nicht gefunden";
    QTest::newRow("permission denied") << EACCES << "Zugriff verweigert";
    QTest::newRow("operation not permitted") << EPERM << "Zugriff verweigert";
    QTest::newRow("no space left") << ENOSPC << "Kein Speicherplatz mehr auf dem Datenträger";
    QTest::newRow("read-only file system") << EROFS << "Das Dateisystem ist schreibgeschützt";
    QTest::newRow("is a folder") << EISDIR << "Ist ein Ordner";
    QTest::newRow("file too large") << EFBIG << "Datei zu groß";
    QTest::newRow("too many open files") << EMFILE << "Zu viele geöffnete Dateien";
    QTest::newRow("too many open files in the system") << ENFILE << "Zu viele geöffnete Dateien";
    QTest::newRow("I/O error") << EIO << "Ein-/Ausgabefehler";
    // Rarer errors keep the system's own text.
    QTest::newRow("not a folder") << ENOTDIR << "Ist kein Ordner";
    QTest::newRow("unknown number") << 54321 << QString::fromLocal8Bit(std::strerror(54321));
}

void TestFileErrors::systemReason()
{
    QFETCH(int, error);
    QFETCH(QString, reason);

    QCOMPARE(QString::fromStdString(FileErrors::SystemReason(error)), reason);
}

QTEST_GUILESS_MAIN(TestFileErrors)
#include "tst_fileerrors.moc"
