/*
 * Drives the main window and its plot window through their own actions, edits, buttons and mouse
 * clicks, then checks the entries in the form's list. Before each test, two step-shaped spectra
 * are written to disk and loaded through the load command, leaving a.txt at index 0 and b.txt at
 * index 1 as the entry shown. Questions the program would ask are answered from queues in the fake
 * dialogs, so a test must push its answers before it runs the command that uses them. Messages
 * collect in the same object, and any that a test has not taken out fails its cleanup.
 */
#include "FakeDialogs.h"
#include "TestApplication.h"
#include "TestSupport.h"

#include "model/TPlotSession.h"
#include "model/TXasObjList.h"
#include "platform/NumberText.h"
#include "ui/TColumnControls.h"
#include "ui/TScanDialog.h"
#include "ui/frmMain.h"
#include "ui/frmPlot.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <cmath>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// ln-free absorption in column 1: a step of height 1 at 7050 + shift over 7000 … 7100 in 1 eV.
QString WriteEdge(const QTemporaryDir &dir, const QString &name, double shift)
{
    QByteArray text = "%d\nCol 1 E eV\nCol 2 mu\n# E mu\n";
    // Gives 101 rows, so row i lies at 7000 + i eV, which the row numbers in the tests rely on. At
    // the edge energy the exponent is 0 and the value 0.5; 17 significant digits let each double
    // be read back unchanged.
    for (int e = 7000; e <= 7100; ++e)
        text += QByteArray::number(e) + ' ' +
                QByteArray::number(1.0 / (1.0 + std::exp((7050.0 + shift - e) / 2.0)), 'g', 17) +
                '\n';
    return QString::fromStdString(TestSupport::WriteFile(dir, name, text));
}

void Run(QAction *command)
{
    // The signal's direct slots run inside trigger(); events they post would otherwise wait for an
    // event loop, so they are delivered here before the caller checks the result.
    command->trigger();
    QCoreApplication::sendPostedEvents();
}

} // namespace

// "Mitteln", "Ausrichten" and "Punkte entfernen" as the user gives them: the menu commands of
// the main window and Ctrl+click and the buttons of the plot window.
class TestMergeCommands : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and cleanup() after it, so each test starts
    // with a new form and fresh answer queues.
    void init()
    {
        // The tests type and compare numbers such as "0.5", so the separator must not depend on
        // the locale.
        NumberText::SetDecimalSeparator('.');
        dialogs = std::make_unique<TFakeDialogs>();
        form = std::make_unique<TMainForm>(dialogs->Context());
        for (const auto &[name, shift] : {std::pair{u"a.txt"_s, 0.0}, {u"b.txt"_s, 3.25}}) {
            dialogs->openFileNames.push_back(WriteEdge(dir, name, shift));
            Run(Command("MessLadenMenu"));
            Find<QCheckBox>("PlotChkBox")->setChecked(true);
            // The check boxes act on the entry just loaded, so they are set inside the loop, once
            // for each file. Index 1 is the column mu, as counting starts at 0 with the energy.
            form->Columns->Numerator(1)->setChecked(true);
        }
    }

    void cleanup()
    {
        // The form was built on the context of the dialogs and has to go first. Messages raised
        // while it closes are then still caught by the check below.
        form.reset();
        QVERIFY2(dialogs->messageBoxes.isEmpty(), qPrintable(dialogs->messageBoxes.value(0).text));
        dialogs.reset();
    }

    // The merge of both plotted entries is appended, shown and drawn; its members stay, and
    // removing one is refused.
    void mergeAppendsTheMeanAndKeepsItsMembers()
    {
        Run(Command("MittelnMenu"));
        QCOMPARE(form->XasList->Count(), 3);
        TXasObject &merge = form->XasList->Xas(2);
        QCOMPARE(merge.MergeMembers.size(), size_t(2));
        QCOMPARE(Find<QComboBox>("ObjectComboBox")->currentText(), u"Mittel aus a.txt, b.txt"_s);
        QVERIFY(form->Columns->Numerator(1)->isChecked());
        QVERIFY(form->PlotSession->PlotForm()->IsShown());
        // Both members share the same 1 eV grid, so the mean has their 101 points and not 202.
        QCOMPARE(merge.PointCount(), size_t(101));

        Find<QComboBox>("ObjectComboBox")->setCurrentIndex(0);
        // setCurrentIndex() does not emit activated(), which Qt sends only for a choice by the
        // user, so the test emits it to make a.txt the entry shown.
        emit Find<QComboBox>("ObjectComboBox")->activated(0);
        Run(Command("EntfernenMenu"));
        QCOMPARE(form->XasList->Count(), 3);
        QCOMPARE(dialogs->messageBoxes.size(), 1);
        // Taking the message out also empties the list, as cleanup() demands.
        QCOMPARE(dialogs->messageBoxes.takeFirst().text,
                 u"a.txt gehört zu Mittel aus a.txt, b.txt und bleibt: zuerst das Mittel "
                 "entfernen."_s);
    }

    // The reference is the entry shown, which keeps its shift; the other plotted one gets the
    // shift that moves its edge onto the reference's, 3.25 higher.
    void alignShiftsThePlottedToTheShownOne()
    {
        Find<QLineEdit>("ShiftEdit")->setText(u"0.5"_s);
        Run(Command("AusrichtenMenu"));
        QCOMPARE(double(form->XasList->Xas(1).Settings().Shift), 0.5);
        // The edge of b.txt lies at 7053.25 and with its shift at 7053.75; a.txt starts from 7050
        // and so needs 3.75. The tolerance allows for an edge found from points 1 eV apart.
        QVERIFY(std::fabs(double(form->XasList->Xas(0).Settings().Shift) - 3.75) < 0.01);
        QCOMPARE(Find<QLineEdit>("ShiftEdit")->text(), u"0.5"_s);
        QVERIFY(form->PlotSession->PlotForm()->IsShown());
    }

    // The shown spectrum's E0 goes to the energy typed, the other plotted one moves with it.
    void calibrateMovesTheShownEdge()
    {
        dialogs->texts.push_back(u"7060"_s);
        Run(Command("KalibrierenMenu"));
        TXasObject &reference = form->XasList->Xas(1);
        reference.FitEdge();
        QCOMPARE(double(reference.Edge().E0), 7060.0);
        // A copy, not a reference, so that the comparison after the cancelled run can detect a
        // change. With an edge found at 7053.25 it would be 6.75.
        const long double moved = reference.Settings().Shift;
        QVERIFY(moved != 0);
        QCOMPARE(form->XasList->Xas(0).Settings().Shift, moved);
        QCOMPARE(dialogs->textQuestions, QStringList{u"Kalibrieren"_s});
        Run(Command("KalibrierenMenu")); // cancelled: nothing moves
        QCOMPARE(reference.Settings().Shift, moved);
    }

    // Ctrl+click removes the shown spectrum's point nearest the pointer; the buttons bring back
    // the last one, then all.
    void ctrlClickRemovesTheNearestPoint()
    {
        Run(Command("PlotMenu"));
        auto *plot = dynamic_cast<TPlotForm *>(form->PlotSession->PlotForm());
        QVERIFY(plot);
        TXasObject &shown = form->XasList->Xas(1);
        const TPlotTransform transform = form->PlotSession->PlotState().Transform();
        const int height = plot->Bitmap().Height();
        // The places of rows 40, 60, 70 and 80 before any is removed.
        std::map<size_t, QPoint> pixels;
        for (size_t i : {40, 60, 70, 80})
            pixels[i] = QPoint(int(transform.X(shown.Energy(i))),
                               int(transform.Row(shown.Value(i), height)));
        const auto pixelOf = [&](size_t i) { return pixels.at(i); };
        QWidget *image = plot->findChild<QWidget *>(u"Image"_s);
        QTest::mouseClick(image, Qt::LeftButton, Qt::ControlModifier, pixelOf(40));
        QTest::mouseClick(image, Qt::LeftButton, Qt::ControlModifier, pixelOf(60));
        // Without Ctrl the click must leave row 70 alone, hence 101 - 2 = 99 points below.
        QTest::mouseClick(image, Qt::LeftButton, Qt::NoModifier, pixelOf(70));
        QCOMPARE(shown.RemovedRows(), (std::vector<size_t>{40, 60}));
        QCOMPARE(shown.PointCount(), size_t(99));
        QVERIFY(form->XasList->Xas(0).RemovedRows().empty());

        QTest::mouseClick(plot->findChild<QPushButton *>(u"UndoPointBtn"_s), Qt::LeftButton);
        QCOMPARE(shown.RemovedRows(), (std::vector<size_t>{40}));
        // Removes a second point again, so that the restore button has two to bring back, rows 40
        // and 80, and differs from a single undo.
        QTest::mouseClick(image, Qt::LeftButton, Qt::ControlModifier, pixelOf(80));
        QTest::mouseClick(plot->findChild<QPushButton *>(u"RestorePointsBtn"_s), Qt::LeftButton);
        QVERIFY(shown.RemovedRows().empty());
        // With nothing left to bring back, undo must change nothing.
        QTest::mouseClick(plot->findChild<QPushButton *>(u"UndoPointBtn"_s), Qt::LeftButton);
        QVERIFY(shown.RemovedRows().empty());
    }

    // Shown as derivatives, the click picks the point of the derivative's curve.
    void ctrlClickPicksOnTheSeriesShown()
    {
        // Set before plotting, so that the transform fetched below belongs to the derivative's
        // scale.
        form->PlotSession->SetSeries(TSeries::Derivative);
        Run(Command("PlotMenu"));
        auto *plot = dynamic_cast<TPlotForm *>(form->PlotSession->PlotForm());
        TXasObject &shown = form->XasList->Xas(1);
        const TPlotTransform transform = form->PlotSession->PlotState().Transform();
        // Row 52 is 1.25 eV below the edge of b.txt, where the slope is about 0.114, close to its
        // peak of 0.125, while the absorption itself is about 0.35.
        const QPoint at(int(transform.X(shown.Energy(52))),
                        int(transform.Row(shown.SeriesValue(TSeries::Derivative, 52),
                                          plot->Bitmap().Height())));
        QTest::mouseClick(plot->findChild<QWidget *>(u"Image"_s), Qt::LeftButton,
                          Qt::ControlModifier, at);
        QCOMPARE(shown.RemovedRows(), (std::vector<size_t>{52}));
    }

    // Repeats chosen in the scan dialog are loaded and merged at once, with the columns of the
    // scan shown before.
    void scansLoadAndMergeInOneStep()
    {
        const QString spec = QStringLiteral(ONDULIS_TEST_DATA "/cu_escan_33id.spec");
        dialogs->openFileNames.push_back(spec);
        dialogs->scanChoices.push_back({0});
        Run(Command("MessLadenMenu"));
        form->Columns->Numerator(6)->setChecked(true);
        form->Columns->Denominator(13)->setChecked(true);
        dialogs->openFileNames.push_back(spec);
        dialogs->scanChoices.push_back({0, 1});
        dialogs->mergeChoices.push_back(true);
        Run(Command("MessLadenMenu"));
        // Two from init(), one scan from the first load, two from the second and their merge: 2 +
        // 1 + 2 + 1 = 6.
        QCOMPARE(form->XasList->Count(), 6);
        TXasObject &merge = form->XasList->Xas(5);
        QVERIFY(merge.MergeMembers ==
                (std::vector<TXasObject *>{&form->XasList->Xas(3), &form->XasList->Xas(4)}));
        // Bit 13 stands for the denominator column ticked on the earlier scan, which shows that
        // the choice was carried over to the new one.
        QCOMPARE(form->XasList->Xas(4).Settings().NSelected, std::uint16_t(1u << 13));
        QCOMPARE(merge.PointCount(), size_t(7));
        QCOMPARE(Find<QComboBox>("ObjectComboBox")->currentIndex(), 5);
    }

    void scanDialogOffersMergingTwoOrMore()
    {
        const std::vector<TScanInfo> scans = {{"1.1", "a", 3, 2}, {"2.1", "b", 3, 2}};
        TScanDialog dialog(u"f.spec"_s, scans, nullptr, TScanDialog::OffersMerge);
        auto *box = dialog.findChild<QCheckBox *>(u"MergeChkBox"_s);
        QVERIFY(box && box->isEnabled());
        box->setChecked(true);
        QVERIFY(dialog.MergeChosen());
        // One scan stays selected, too few to merge, so the choice no longer counts although the
        // box was ticked.
        dialog.ScanList()->topLevelItem(1)->setSelected(false);
        QVERIFY(!box->isEnabled());
        QVERIFY(!dialog.MergeChosen());
        QVERIFY(!TScanDialog(u"f.spec"_s, scans).findChild<QCheckBox *>(u"MergeChkBox"_s));
    }

private:
    template <typename Control> Control *Find(const char *name) const
    {
        return TestSupport::FindControl<Control>(*form, name);
    }
    QAction *Command(const char *name) const { return Find<QAction>(name); }

    QTemporaryDir dir;
    // Declared before the form, so that it is destroyed after it even if cleanup() did not get
    // that far.
    std::unique_ptr<TFakeDialogs> dialogs;
    std::unique_ptr<TMainForm> form;
};

// The class with Q_OBJECT is declared in a source file, so the moc output has to be included after
// it; without that its meta-object code would be missing at link time.
ONDULIS_WIDGET_TEST_MAIN(TestMergeCommands)

#include "tst_mergecommands.moc"
