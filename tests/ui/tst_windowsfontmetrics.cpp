#include "ui/WindowsFontMetrics.h"

#include <QFile>
#include <QTest>

// The font data comes from a file of the system; whatever it holds, it is never read or
// written beyond its end.
class TestWindowsFontMetrics : public QObject
{
    Q_OBJECT

private slots:
    void dataThatIsNoFontComesBackUnchanged_data();
    void dataThatIsNoFontComesBackUnchanged();
};

void TestWindowsFontMetrics::dataThatIsNoFontComesBackUnchanged_data()
{
    QFile tahoma(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
    QVERIFY(tahoma.open(QIODevice::ReadOnly));
    const QByteArray font = tahoma.readAll();

    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("shorter than a header") << QByteArray("\0\1\0\0\0", 5);
    QTest::newRow("directory cut off") << font.left(40);
    QTest::newRow("tables cut off") << font.left(400);
    QTest::newRow("text") << QByteArray("Tahoma is a sans-serif typeface.");
}

void TestWindowsFontMetrics::dataThatIsNoFontComesBackUnchanged()
{
    QFETCH(QByteArray, data);
    QCOMPARE(WindowsFontMetrics::Apply(data, 11), data);
}

QTEST_GUILESS_MAIN(TestWindowsFontMetrics)
#include "tst_windowsfontmetrics.moc"
