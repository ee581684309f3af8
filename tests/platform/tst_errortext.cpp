#include "platform/ErrorText.h"

#include <QTest>

class TestErrorText : public QObject
{
    Q_OBJECT

private slots:
    void withFinalPeriod_data();
    void withFinalPeriod();
};

void TestErrorText::withFinalPeriod_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("letter") << "Datei nicht gefunden"
                            << "Datei nicht gefunden.";
    QTest::newRow("digit") << "E/A-Fehler 5"
                           << "E/A-Fehler 5.";
    QTest::newRow("period") << "Es ist kein Spektrum ausgewählt."
                            << "Es ist kein Spektrum ausgewählt.";
    QTest::newRow("parenthesis") << "Listenindex überschreitet das Maximum (5)"
                                 << "Listenindex überschreitet das Maximum (5)";
    QTest::newRow("exclamation") << "\"x\" ist keine gültige Dezimalzahl!"
                                 << "\"x\" ist keine gültige Dezimalzahl!";
    QTest::newRow("umlaut sorts after period") << "Gleitkommaüberlauf ä"
                                               << "Gleitkommaüberlauf ä.";
    QTest::newRow("hyphen sorts before period") << "Fehler -"
                                                << "Fehler -";
    QTest::newRow("slash sorts after period") << "Fehler /"
                                              << "Fehler /.";
    QTest::newRow("empty") << ""
                           << "";
}

void TestErrorText::withFinalPeriod()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);

    QCOMPARE(QString::fromStdString(ErrorText::WithFinalPeriod(message.toStdString())), shown);
}

QTEST_APPLESS_MAIN(TestErrorText)
#include "tst_errortext.moc"
