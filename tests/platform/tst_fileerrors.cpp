/*
 * Checks how an errno value and a path become an error code with a German text. Each row gives
 * both inputs and both expected results. No file is created, so the outcome rests on the errno
 * value and, for ENOENT, on the folder named in the path.
 */
#include "platform/FileErrors.h"

#include <QTest>

#include <cerrno>

class TestFileErrors : public QObject
{
    Q_OBJECT

private slots:
    void describe_data();
    void describe();
};

void TestFileErrors::describe_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("missing file") << ENOENT << "gone.txt" << 2 << "Datei nicht gefunden";
    // ENOENT alone does not tell a missing file from a missing folder. "gone.txt" names no folder
    // and gives 2, while this path gives 3.
    QTest::newRow("missing folder")
        << ENOENT << "/no such folder/gone.txt" << 3 << "Ungültiger Dateiname";
    QTest::newRow("no name") << ENOENT << "" << 3 << "Ungültiger Dateiname";
    QTest::newRow("below a file") << ENOTDIR << "file/gone.txt" << 3 << "Ungültiger Dateiname";
    QTest::newRow("too many open files") << EMFILE << "a.txt" << 4 << "Zu viele geöffnete Dateien";
    QTest::newRow("access denied") << EACCES << "a.txt" << 5 << "Dateizugriff verweigert";
    QTest::newRow("a folder") << EISDIR << "folder" << 5 << "Dateizugriff verweigert";
    QTest::newRow("full disk") << ENOSPC << "a.txt" << ENOSPC
                               << "Kein Speicherplatz mehr auf dem Datenträger";
    // Here the errno number is kept in both code and text. On Linux EIO is 5, the same code as for
    // denied access, so only the text tells the two apart.
    QTest::newRow("I/O error") << EIO << "a.txt" << EIO << "E/A-Fehler 5";
    QTest::newRow("broken pipe") << EPIPE << "" << EPIPE << "E/A-Fehler 32";
}

void TestFileErrors::describe()
{
    QFETCH(int, error);
    QFETCH(QString, path);
    QFETCH(int, code);
    QFETCH(QString, text);

    const FileErrors::TFileError described = FileErrors::Describe(error, path.toStdString());
    QCOMPARE(described.Code, code);
    QCOMPARE(QString::fromStdString(described.Text), text);
}

QTEST_GUILESS_MAIN(TestFileErrors)
#include "tst_fileerrors.moc"
