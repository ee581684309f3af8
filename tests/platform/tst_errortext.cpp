/*
 * Checks two helpers for error texts: one closes a message with a period when its last character
 * calls for it, the other turns an exception into German text. The data rows feed the first check
 * one message at a time, converted to UTF-8. The second check passes exceptions in directly and
 * also asks the predicate for exhausted memory.
 */
#include "platform/ErrorText.h"
#include "platform/Exceptions.h"

#include <QTest>

#include <new>
#include <stdexcept>

class TestErrorText : public QObject
{
    Q_OBJECT

private slots:
    void withFinalPeriod_data();
    void withFinalPeriod();
    void failedAllocationSaysSoInGerman();
};

// The last character decides: a period is added when it sorts after '.' (0x2E). So ')' (0x29) and
// '-' (0x2D) leave the text alone, while '/' (0x2F), digits and letters get one.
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
    // In UTF-8 this message ends in the byte 0xA4, which is negative as a signed char, so the
    // bytes have to be compared as unsigned.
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

// std::bad_alloc's own text is English ("std::bad_alloc").
void TestErrorText::failedAllocationSaysSoInGerman()
{
    const auto message = [](const std::exception &error) {
        return QString::fromStdString(ErrorText::Message(error));
    };
    QCOMPARE(message(std::bad_alloc()), "Zu wenig Arbeitsspeicher");
    // This type derives from std::bad_alloc, so it has to get the same text.
    QCOMPARE(message(std::bad_array_new_length()), "Zu wenig Arbeitsspeicher");
    QCOMPARE(message(EOutOfMemory()), "Zu wenig Arbeitsspeicher");
    QCOMPARE(message(EZeroDivide()), "Gleitkommadivision durch Null");
    QCOMPARE(message(std::runtime_error("E/A-Fehler 5")), "E/A-Fehler 5");
    QVERIFY(ErrorText::IsOutOfMemory(std::bad_alloc()) && ErrorText::IsOutOfMemory(EOutOfMemory()));
    QVERIFY(!ErrorText::IsOutOfMemory(EZeroDivide()));
}

QTEST_APPLESS_MAIN(TestErrorText)
#include "tst_errortext.moc"
