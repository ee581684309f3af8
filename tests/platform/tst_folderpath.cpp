/*
 * Checks that the folder of a path is the text before its last slash, with the slash itself kept
 * for the root and an empty string for a bare name.
 */
#include "platform/FolderPath.h"

#include <QTest>

class TestFolderPath : public QObject
{
    Q_OBJECT

private slots:
    void folderOfAPath_data();
    void folderOfAPath();
};

void TestFolderPath::folderOfAPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");

    QTest::newRow("bare name") << "data.xas"
                               << "";
    QTest::newRow("in the root") << "/data.xas"
                                 << "/";
    QTest::newRow("relative") << "runs/data.xas"
                              << "runs";
    QTest::newRow("absolute") << "/home/a/data.xas"
                              << "/home/a";
    QTest::newRow("colon is part of a folder name") << "/beam/06:00/data.xas"
                                                    << "/beam/06:00";
    // Only "/" separates folders, so the cut falls before the whole name "a\b.xas" and gives
    // "runs", not "runs/a".
    QTest::newRow("backslash is part of a name") << "runs/a\\b.xas"
                                                 << "runs";
}

void TestFolderPath::folderOfAPath()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QCOMPARE(QString::fromStdString(FolderPath::Of(path.toStdString())), folder);
}

QTEST_APPLESS_MAIN(TestFolderPath)
#include "tst_folderpath.moc"
