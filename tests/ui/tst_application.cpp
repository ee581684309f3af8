/*
 * Checks what the application object adds to Qt: German texts for Qt's own dialogs, an error box
 * for exceptions that escape an event handler, and a decimal separator that follows the locale.
 * main builds one set of fake dialogs and hands it to both the application and the test object, so
 * the tests read there what the application would have shown. Test functions with data take their
 * rows from the function of the same name ending in _data. The environment has to be set before
 * the application is constructed.
 */
#include "FakeDialogs.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "ui/LocaleSeparator.h"
#include "ui/TApplication.h"

#include <QLocale>

#include <QFontDialog>
#include <QTest>

#include <new>

namespace {

// Code of ours that Qt calls without a guard.
class UnguardedObject : public QObject
{
public:
    explicit UnguardedObject(bool allocationFails) : allocationFails(allocationFails) {}
    bool event(QEvent *) override
    {
        // The flag picks between a standard library exception and one of the program's own, so
        // both routes to a message are taken.
        if (allocationFails)
            throw std::bad_alloc();
        throw EZeroDivide();
    }

private:
    bool allocationFails;
};

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

public:
    explicit TestApplication(TFakeDialogs &dialogs) : dialogs(dialogs) {}

private slots:
    void qtDialogsSpeakGerman_data();
    void qtDialogsSpeakGerman();
    void errorReachingTheApplicationIsShown_data();
    void errorReachingTheApplicationIsShown();
    void separatorFromQtWhenTheSystemLacksTheLocale_data();
    void separatorFromQtWhenTheSystemLacksTheLocale();

private:
    TFakeDialogs &dialogs;
};

void TestApplication::qtDialogsSpeakGerman_data()
{
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("english");
    QTest::addColumn<QString>("german");

    QTest::newRow("file dialog") << QByteArray("QFileDialog") << QByteArray("Look in:")
                                 << "Suchen in:";
    QTest::newRow("overwrite question")
        << QByteArray("QFileDialog") << QByteArray("%1 already exists.\nDo you want to replace it?")
        << "Die Datei %1 existiert bereits.\nSoll sie überschrieben werden?";
    QTest::newRow("font dialog") << QByteArray("QFontDialog") << QByteArray("Select Font")
                                 << "Schriftart auswählen";
}

// The program's application object loads the translation whatever the locale says.
void TestApplication::qtDialogsSpeakGerman()
{
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, english);
    QFETCH(QString, german);

    // translate returns the source text when it finds no translation, so a catalogue that was not
    // loaded shows up here as English text against the German.
    QCOMPARE(QCoreApplication::translate(context.constData(), english.constData()), german);
}

void TestApplication::errorReachingTheApplicationIsShown_data()
{
    QTest::addColumn<bool>("allocationFails");
    QTest::addColumn<QString>("shown");
    QTest::newRow("our error") << false << "Gleitkommadivision durch Null.";
    QTest::newRow("failed allocation") << true << "Zu wenig Arbeitsspeicher.";
}

// The last resort: the event counts as handled and the program goes on.
void TestApplication::errorReachingTheApplicationIsShown()
{
    QFETCH(bool, allocationFails);
    QFETCH(QString, shown);
    // The dialogs live as long as the whole run, so without this the second row would count the
    // box of the first as well.
    dialogs.messageBoxes.clear();
    UnguardedObject object(allocationFails);
    QEvent event(QEvent::User);

    QVERIFY(QCoreApplication::sendEvent(&object, &event));

    QCOMPARE(dialogs.messageBoxes.size(), 1);
    QCOMPARE(dialogs.messageBoxes.front().caption, "Ondulis");
    QCOMPARE(dialogs.messageBoxes.front().text, shown);
    QCOMPARE(dialogs.messageBoxes.front().icon, QMessageBox::Critical);
}

void TestApplication::separatorFromQtWhenTheSystemLacksTheLocale_data()
{
    QTest::addColumn<QByteArray>("lcAll");
    QTest::addColumn<QString>("language");
    QTest::addColumn<char>("separator");
    // No system has this locale compiled; Qt's data for the language decides.
    QTest::newRow("German missing") << QByteArray("de_XX.UTF-8") << "de_DE" << ',';
    QTest::newRow("English missing") << QByteArray("en_XX.UTF-8") << "en_US" << '.';
    QTest::newRow("C is always there") << QByteArray("C") << "de_DE" << '.';
}

void TestApplication::separatorFromQtWhenTheSystemLacksTheLocale()
{
    QFETCH(QByteArray, lcAll);
    QFETCH(QString, language);
    QFETCH(char, separator);
    qputenv("LC_ALL", lcAll);
    // Starts from the opposite of the expected character, so a call that leaves the separator
    // alone cannot pass: for ',' the old value is '.'.
    NumberText::SetDecimalSeparator(separator == ',' ? '.' : ',');
    LocaleSeparator::InitFromLocale(QLocale(language));
    // Reset before the comparison, because a failing QCOMPARE returns from the function at once.
    qputenv("LC_ALL", "C");
    QCOMPARE(NumberText::DecimalSeparator(), separator);
}

int main(int argc, char *argv[])
{
    qputenv("LANGUAGE", "en");
    qputenv("LC_ALL", "C");
    // Declared before the application and the test object, which both refer to it, and therefore
    // destroyed after them.
    TFakeDialogs dialogs;
    TApplication app(argc, argv, dialogs);
    TestApplication test(dialogs);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
