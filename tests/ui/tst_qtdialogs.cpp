#include "ui/TQtDialogs.h"

#include <QTest>

class TestQtDialogs : public QObject
{
    Q_OBJECT

private slots:
    void qtFilter_data();
    void qtFilter();
};

void TestQtDialogs::qtFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qtFilter");

    QTest::newRow("project") << "Ondulis-Projekt (*.xas)|*.xas|Alle Dateien (*.*)|*.*"
                             << "Ondulis-Projekt (*.xas);;Alle Dateien (*)";
    QTest::newRow("all files only") << "Alle Dateien (*.*)|*.*"
                                    << "Alle Dateien (*)";
    QTest::newRow("description without patterns") << "Bitmap|*.bmp"
                                                  << "Bitmap (*.bmp)";
    QTest::newRow("several masks") << "Bilder (*.bmp;*.dib)|*.bmp;*.dib"
                                   << "Bilder (*.bmp *.dib)";
    QTest::newRow("description without mask is dropped") << "Bitmap (*.bmp)|*.bmp|Rest"
                                                         << "Bitmap (*.bmp)";
}

void TestQtDialogs::qtFilter()
{
    QFETCH(QString, filter);
    QFETCH(QString, qtFilter);

    QCOMPARE(TQtDialogs::QtFilter(filter), qtFilter);
}

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
