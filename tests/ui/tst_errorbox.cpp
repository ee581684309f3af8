#include "FakeDialogs.h"
#include "platform/Exceptions.h"
#include "ui/TApplication.h"
#include "ui/TUpDown.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <stdexcept>

// A field whose key handler fails, as a numeric field does on a text that is no number.
class FailingKeyField : public QWidget
{
protected:
    void keyPressEvent(QKeyEvent *) override
    {
        throw EConvertError("'x' ist kein gültiger Gleitkommawert");
    }
};

class TestErrorBox : public QObject
{
    Q_OBJECT

private slots:
    void errorInSlotIsShownAndCommandsGoOn_data();
    void errorInSlotIsShownAndCommandsGoOn();
    void errorInEventHandlerIsShown();
    void errorInQueuedEventIsShownAndEventsGoOn();
    void showExceptionUsesTheSameBox();
    void errorWhileArrowRepeatsReleasesTheArrow();
};

void TestErrorBox::errorInSlotIsShownAndCommandsGoOn_data()
{
    QTest::addColumn<bool>("ondulisError");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("letter gets a period") << true << "Datei nicht gefunden"
                                          << "Datei nicht gefunden.";
    QTest::newRow("parenthesis gets none") << true << "Listenindex überschreitet das Maximum (5)"
                                           << "Listenindex überschreitet das Maximum (5)";
    QTest::newRow("standard exception") << false << "E/A-Fehler 5"
                                        << "E/A-Fehler 5.";
}

void TestErrorBox::errorInSlotIsShownAndCommandsGoOn()
{
    QFETCH(bool, ondulisError);
    QFETCH(QString, message);
    QFETCH(QString, shown);

    TFakeDialogs dialogs;
    QPushButton failing;
    QObject::connect(&failing, &QPushButton::clicked, [&] {
        if (ondulisError)
            throw EOndulisError(message.toStdString());
        throw std::runtime_error(message.toStdString());
    });
    int commandsRun = 0;
    QPushButton working;
    QObject::connect(&working, &QPushButton::clicked, [&] { ++commandsRun; });

    QTest::mouseClick(&failing, Qt::LeftButton);
    QTest::mouseClick(&working, Qt::LeftButton);
    QTest::mouseClick(&failing, Qt::LeftButton);

    QCOMPARE(commandsRun, 1);
    QCOMPARE(dialogs.messageBoxes.size(), 2);
    const TFakeDialogs::MessageBoxCall box = dialogs.messageBoxes.front();
    QCOMPARE(box.caption, "Ondulis");
    QCOMPARE(box.text, shown);
    QCOMPARE(box.icon, QMessageBox::Critical);
}

void TestErrorBox::errorInEventHandlerIsShown()
{
    TFakeDialogs dialogs;
    FailingKeyField field;

    QTest::keyClick(&field, Qt::Key_A);

    QCOMPARE(dialogs.messageBoxes.size(), 1);
    QCOMPARE(dialogs.messageBoxes.front().text, "'x' ist kein gültiger Gleitkommawert.");
}

void TestErrorBox::errorInQueuedEventIsShownAndEventsGoOn()
{
    TFakeDialogs dialogs;
    bool laterEventRan = false;

    QTimer::singleShot(0, [] { throw EZeroDivide(); });
    QTimer::singleShot(0, [&] { laterEventRan = true; });

    QTRY_VERIFY(laterEventRan);
    QCOMPARE(dialogs.messageBoxes.size(), 1);
    QCOMPARE(dialogs.messageBoxes.front().text, "Gleitkommadivision durch Null.");
}

void TestErrorBox::showExceptionUsesTheSameBox()
{
    TFakeDialogs dialogs;
    TApplication::SetTitle("Ondulis Test");

    TApplication::ShowException(EInOutError("E/A-Fehler 5", 5));
    TApplication::SetTitle("Ondulis");

    QCOMPARE(dialogs.messageBoxes.size(), 1);
    const TFakeDialogs::MessageBoxCall box = dialogs.messageBoxes.front();
    QCOMPARE(box.caption, "Ondulis Test");
    QCOMPARE(box.text, "E/A-Fehler 5.");
    QCOMPARE(box.icon, QMessageBox::Critical);
}

void TestErrorBox::errorWhileArrowRepeatsReleasesTheArrow()
{
    TFakeDialogs dialogs;
    TUpDown upDown;
    upDown.OnChangingEx = [](TUpDown *, bool &, int, UpDownDirection) { throw EOverflow(); };
    upDown.show();
    auto *upArrow = qobject_cast<QToolButton *>(upDown.childAt(upDown.width() / 2, 2));
    QVERIFY(upArrow);
    upArrow->setAutoRepeatDelay(1);

    QTest::mousePress(upArrow, Qt::LeftButton);

    QTRY_COMPARE(dialogs.messageBoxes.size(), 1);
    QCOMPARE(dialogs.messageBoxes.front().text, "Gleitkommaüberlauf.");
    // A held arrow would go on repeating and raise the error again behind the box.
    QVERIFY(!upArrow->isDown());
}

// The errors must travel through the program's own application object.
int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    TestErrorBox test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errorbox.moc"
