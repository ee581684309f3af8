#include "FakeDialogs.h"
#include "TestApplication.h"
#include "TestSupport.h"

#include "model/TPlotSession.h"
#include "model/TXasObjList.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "ui/ApplicationTitle.h"
#include "ui/TErrorGuard.h"
#include "ui/TUpDown.h"
#include "ui/frmMain.h"
#include "ui/frmPlot.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

// Every kind of place where Qt calls our code, driven with an operation that fails: the error
// box shows the message and the window is left as the failure left it. The test application
// ends the run should any error unwind into Qt's frames instead.
class TestErrorBox : public QObject
{
    Q_OBJECT

private slots:
    void errorInSlotIsShownAndCommandsGoOn_data();
    void errorInSlotIsShownAndCommandsGoOn();
    void boxIsCaptionedWithTheApplicationTitle();
    void errorInEventHandlerKeepsTheLastReadOut();
    void errorInEventFilterIsShownAndTheZoomMovesOn();
    void errorWhileArrowRepeatsReleasesTheArrow();
    void errorInQueuedCommandIsShownAndCommandsGoOn();
    void errorWhileTheBoxIsOpenOpensNoSecondBox();
};

namespace {

// A box that, like a modal one, runs the calls queued meanwhile before the user closes it.
class TEventLoopDialogs : public TFakeDialogs
{
public:
    int deepestBoxes = 0;

    void MessageBox(QWidget *parent, const QString &caption, const QString &text,
                    QMessageBox::Icon icon) override
    {
        ++openBoxes;
        deepestBoxes = std::max(deepestBoxes, openBoxes);
        TFakeDialogs::MessageBox(parent, caption, text, icon);
        QCoreApplication::sendPostedEvents();
        --openBoxes;
    }

private:
    int openBoxes = 0;
};

} // namespace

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
    const TErrorGuard guard(dialogs);
    QPushButton failing;
    QObject::connect(&failing, &QPushButton::clicked, guard.Guarded([&] {
        if (ondulisError)
            throw EOndulisError(message.toStdString());
        throw std::runtime_error(message.toStdString());
    }));
    int commandsRun = 0;
    QPushButton working;
    QObject::connect(&working, &QPushButton::clicked, guard.Guarded([&] { ++commandsRun; }));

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

void TestErrorBox::boxIsCaptionedWithTheApplicationTitle()
{
    TFakeDialogs dialogs;
    ApplicationTitle::Set("Ondulis Test");

    TErrorGuard(dialogs).Run([] { throw EInOutError("E/A-Fehler 5", 5); });
    ApplicationTitle::Set("Ondulis");

    QCOMPARE(dialogs.messageBoxes.size(), 1);
    QCOMPARE(dialogs.messageBoxes.front().caption, "Ondulis Test");
    QCOMPARE(dialogs.messageBoxes.front().text, "E/A-Fehler 5.");
}

// The read-out of a row far above the data overflows; the energy was already shown.
void TestErrorBox::errorInEventHandlerKeepsTheLastReadOut()
{
    TFakeDialogs dialogs;
    TPlotForm form({}, dialogs);
    form.SetReadOut(
        {.PlotMinEnergy = 7000, .PlotMinValue = 0, .EnergyScale = 1, .ValueScale = 1e-4931L});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *image = form.findChild<QWidget *>("Image");
    const int bottomRow = image->height() - 1;

    QTest::mouseMove(image, QPoint(5, bottomRow));
    QCOMPARE(form.findChild<QLineEdit *>("ValueEdit")->text(), "      0.0000");
    QVERIFY(dialogs.messageBoxes.isEmpty());
    QTest::mouseMove(image, QPoint(10, bottomRow - 20));

    QCOMPARE(dialogs.messageBoxes.size(), 1);
    QCOMPARE(dialogs.messageBoxes.front().text, "Gleitkommaüberlauf.");
    QCOMPARE(form.findChild<QLineEdit *>("EnergieEdit")->text(), "   7010.0000");
    QCOMPARE(form.findChild<QLineEdit *>("ValueEdit")->text(), "      0.0000");
}

// The arrow keys of the zoom field reach the zoom through the up/down control's event filter. A
// failed re-render leaves the control at the requested zoom, as the arrow does.
void TestErrorBox::errorInEventFilterIsShownAndTheZoomMovesOn()
{
    TFakeDialogs dialogs;
    QList<int> requested;
    TPlotForm form(
        [&](int percent) {
            requested.append(percent);
            throw EOndulisError("Es ist kein Eintrag zum Plotten ausgewählt.");
        },
        dialogs);
    auto *zoomEdit = form.findChild<QLineEdit *>("ZoomEdit");

    QTest::keyClick(zoomEdit, Qt::Key_Up);
    QTest::keyClick(zoomEdit, Qt::Key_Up);

    QCOMPARE(requested, QList<int>({125, 150}));
    QCOMPARE(dialogs.messageBoxes.size(), 2);
    QCOMPARE(dialogs.messageBoxes.front().text, "Es ist kein Eintrag zum Plotten ausgewählt.");
    QCOMPARE(zoomEdit->text(), "150");
    QCOMPARE(form.findChild<TUpDown *>("ZoomUpDown")->Position(), 150);
}

void TestErrorBox::errorWhileArrowRepeatsReleasesTheArrow()
{
    TFakeDialogs dialogs;
    TUpDown upDown(TErrorGuard{dialogs});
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
    QCOMPARE(upDown.Position(), 0);
}

// "Plotten" with an empty list fails in the renderer; the next command runs as usual.
void TestErrorBox::errorInQueuedCommandIsShownAndCommandsGoOn()
{
    NumberText::SetDecimalSeparator('.');
    TFakeDialogs dialogs;
    QTemporaryDir dir;
    TMainForm form(dialogs.Context());
    dialogs.openFileNames.push_back(QString::fromStdString(
        TestSupport::WriteFile(dir, "a.txt", TestSupport::SpectrumText(2, {"7000 1", "7010 2"}))));

    TestSupport::FindControl<QAction>(form, "PlotMenu")->trigger();
    TestSupport::FindControl<QAction>(form, "MessLadenMenu")->trigger();
    QCoreApplication::sendPostedEvents();

    QCOMPARE(dialogs.messageBoxes.size(), 1);
    QCOMPARE(dialogs.messageBoxes.front().text, "Es ist kein Eintrag zum Plotten ausgewählt.");
    QCOMPARE(form.PlotSession->PlotForm(), nullptr);
    QCOMPARE(form.XasList->Count(), 1);
    QCOMPARE(TestSupport::FindControl<QComboBox>(form, "ObjectComboBox")->currentText(), "a.txt");
}

// A timer or queued call failing while the box is shown: the first error stays alone on screen,
// the later one is dropped; once the box is closed errors are shown again.
void TestErrorBox::errorWhileTheBoxIsOpenOpensNoSecondBox()
{
    TEventLoopDialogs dialogs;
    const TErrorGuard guard(dialogs);
    QObject receiver;
    bool laterRan = false;
    QMetaObject::invokeMethod(&receiver, guard.Guarded([&] {
        laterRan = true;
        throw EOndulisError("Zweiter Fehler");
    }),
                              Qt::QueuedConnection);

    guard.Run([] { throw EOndulisError("Erster Fehler"); });

    QVERIFY(laterRan);
    QCOMPARE(dialogs.deepestBoxes, 1);
    QCOMPARE(dialogs.messageBoxes.size(), 1);
    QCOMPARE(dialogs.messageBoxes.front().text, "Erster Fehler.");
    guard.Run([] { throw EOverflow(); });
    QCOMPARE(dialogs.messageBoxes.size(), 2);
    QCOMPARE(dialogs.messageBoxes.back().text, "Gleitkommaüberlauf.");
}

ONDULIS_WIDGET_TEST_MAIN(TestErrorBox)
#include "tst_errorbox.moc"
