/*
 * Drives a TMainForm through its menu commands, number fields, arrows and check boxes and checks
 * what the window shows against what its spectra have stored. Each test gets a new window built on
 * a TFakeDialogs: answers to dialogs are queued in it beforehand, and the dialogs, questions,
 * message boxes and beeps that came up are read back from it afterwards. Commands are carried out
 * as posted events, so tests go through Run or Pick, or deliver the posted events themselves,
 * before they look at a result. Settings travel both ways, GetOptions from a spectrum to the
 * controls and SetOptions from the controls to a spectrum, and many tests pin when the second of
 * these happens. The decimal separator in NumberText is shared by the whole process, so init() and
 * cleanup() both put it back to a period.
 */
#include "FakeDialogs.h"
#include "SettingsTableSupport.h"
#include "TestApplication.h"
#include "TestSupport.h"
#include "model/TPlotSession.h"
#include "model/TXasObjList.h"
#include "platform/NumberText.h"
#include "platform/PhysicalMemory.h"
#include "ui/AboutBox.h"
#include "ui/BitmapImage.h"
#include "ui/FilePath.h"
#include "ui/TColumnControls.h"
#include "ui/TGroupBox.h"
#include "ui/TNameComboBox.h"
#include "ui/TUpDown.h"
#include "ui/frmMain.h"
#include "ui/frmPlot.h"
#include "ui/frmSource.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <fcntl.h>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Lets QTest::addColumn and QFETCH carry this enumeration in the stepping tests. The macro has to
// stand outside every namespace and before the type's first use in a data table.
Q_DECLARE_METATYPE(UpDownDirection)

namespace {

// A measurement file with one data column per entry of columns ("name description").
QString WriteMeasurement(const QTemporaryDir &dir, const QString &name, const QStringList &columns)
{
    // The first two lines matter to other tests: the source viewer's text is expected to start
    // with "%c" and "test spectrum". The file has CRLF line ends, while the viewer's text is
    // compared with plain line feeds.
    QByteArray text = "%c\r\ntest spectrum\r\n%p\r\nElement.symbol = Fe\r\n%d\r\n";
    // Column numbers in the file count from 1, so {"E eV", "I0 counts"} becomes "Col 1 E eV" and
    // "Col 2 I0 counts". The names go out as Latin-1, so they have to fit that character set.
    for (qsizetype c = 0; c < columns.size(); ++c)
        text += "Col " + QByteArray::number(c + 1) + ' ' + columns[c].toLatin1() + "\r\n";
    text += "# columns\r\n";
    // Four rows with energies 7000, 7010, 7020 and 7030. Column index c of a row holds c + row +
    // 1: with three columns the first line is "7000 2 3" and the last "7030 5 6". No value is
    // zero, so a ratio or a logarithm of these columns is defined.
    for (int row = 0; row < 4; ++row) {
        QByteArrayList values{QByteArray::number(7000 + 10 * row)};
        // Starts at 1 because the energy already fills the first place of the row.
        for (qsizetype c = 1; c < columns.size(); ++c)
            values << QByteArray::number(c + row + 1);
        text += values.join(' ') + "\r\n";
    }
    return QString::fromStdString(TestSupport::WriteFile(dir, name, text));
}

// n counts the energy column too: 3 gives "E eV", "C2 counts", "C3 counts". The number in a name
// is the column's position counted from 1, so control index 11 belongs to "C12".
QStringList NumberedColumns(int n)
{
    QStringList columns{u"E eV"_s};
    for (int c = 1; c < n; ++c)
        columns << u"C%1 counts"_s.arg(c + 1);
    return columns;
}

// Runs a menu command as the menu does: as a posted event, so that its errors reach the
// application's error box.
void Run(QAction *command)
{
    // Triggering alone leaves the work in the event queue. Without the delivery on the next line a
    // caller would check the window before the command has run.
    command->trigger();
    QCoreApplication::sendPostedEvents();
}

// The user picks entry i of the selection box.
void Pick(const TMainForm &form, int i)
{
    auto *selection = TestSupport::FindControl<QComboBox>(form, "ObjectComboBox");
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the
    // user. It is therefore emitted by hand, and the work it posts is delivered before returning.
    selection->setCurrentIndex(i);
    emit selection->activated(i);
    QCoreApplication::sendPostedEvents();
}

// Relies on the order of the two tool buttons among the control's children: the first is the up
// arrow, the second the down arrow. The click is handled within the call, so callers check the
// result at once without delivering posted events.
void PressArrow(TUpDown *upDown, UpDownDirection direction)
{
    const QList<QToolButton *> arrows = upDown->findChildren<QToolButton *>();
    QTest::mouseClick(arrows.at(direction == UpDownDirection::Up ? 0 : 1), Qt::LeftButton);
}

// This order defines the four-digit strings used by Checks, SetChecks and the data tables:
// subtract the pre-edge line, divide by the post-edge curve, draw the line, draw the curve.
// Reordering the names changes the meaning of each of those strings.
QList<QCheckBox *> FitBoxes(const TMainForm &form)
{
    QList<QCheckBox *> boxes;
    for (const char *name : {"PreChkBox", "PostChkBox", "PlotPreChkBox", "PlotPostChkBox"})
        boxes << TestSupport::FindControl<QCheckBox>(form, name);
    return boxes;
}

// One digit per box in the order of FitBoxes: "1100" means that PreChkBox and PostChkBox are
// checked and both drawing boxes are clear.
QString Checks(const TMainForm &form)
{
    QString shown;
    for (const QCheckBox *box : FitBoxes(form))
        shown += box->isChecked() ? u'1' : u'0';
    return shown;
}

// Takes exactly one digit per box. Going from "1100" to "0011", clearing PreChkBox also clears
// PostChkBox, and then the two drawing boxes are checked one after the other. A combination that
// breaks the rules would come out changed, which is why checkBoxRules compares the state again
// after setting it.
void SetChecks(const TMainForm &form, const QString &checks)
{
    const QList<QCheckBox *> boxes = FitBoxes(form);
    // The rules run as the boxes are set; states that keep them come out as given.
    for (qsizetype i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(checks[i] == u'1');
}

// The order is also the index order of FieldTexts and SetFieldTexts: the four range limits first,
// the shift last at index 4. The fields of the edge box, such as E0Edit, are not among them.
QList<QLineEdit *> NumberFields(const TMainForm &form)
{
    QList<QLineEdit *> fields;
    for (const char *name : {"PreAEdit", "PreBEdit", "PostAEdit", "PostBEdit", "ShiftEdit"})
        fields << TestSupport::FindControl<QLineEdit>(form, name);
    return fields;
}

QStringList FieldTexts(const TMainForm &form)
{
    QStringList texts;
    for (const QLineEdit *field : NumberFields(form))
        texts << field->text();
    return texts;
}

// Needs one text per field. setText() sends no key events and so passes by the key filter, which
// lets a test put in texts such as "x" or "-2.5" that cannot be typed.
void SetFieldTexts(const TMainForm &form, const QStringList &texts)
{
    const QList<QLineEdit *> fields = NumberFields(form);
    for (qsizetype i = 0; i < fields.size(); ++i)
        fields[i]->setText(texts[i]);
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot of the same name
// ending in _data. init() and cleanup() run around every row, not just around every test, so no
// row sees the window or the files of another.
class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpState();
    void layout_data();
    void layout();
    void captionsStayInsideTheirGroupFrames();
    void menus_data();
    void menus();
    void edgeBoxShowsWhatTheFitUsed();
    void menuShortcutRunsCommand();
    void tabOrder();

    void loadingFilesBuildsColumnControls();
    void columnCaptionsNameTheColumns();
    void columnsBeyondSixteenAreDisabled();
    void switchingSpectraKeepsEachOnesSettings();
    void everySettingPassesTheControls_data();
    void everySettingPassesTheControls();
    void loadFileCancelledDoesNothing();
    void unreadableFileAppendsNothing();
    void fileWithoutMeasurementDataWarns_data();
    void fileWithoutMeasurementDataWarns();
    void damagedHdf5FileSaysWhatIsLeftOut();
    void removeShowsFirstEntry();
    void removeOnlyEntryResetsAndEmptyListRaises();
    void newEmptiesListAndResets();
    void saveStoresControlsEvenWhenCancelled();
    void saveWritesProjectThatLoadsBack();
    void saveWritesToTheProjectsOwnFile();
    void dialogFolderFollowsOnlyFilesThatWereUsed();
    void projectLoadShowsFirstSpectrumCorrected();
    void projectWithoutFirstSectionKeepsPanel();
    void failedProjectLoadKeepsTheOpenProject();
    void unsavedChangesAreAskedFor_data();
    void unsavedChangesAreAskedFor();
    void unchangedProjectIsNotAskedFor();
    void askingForChangesChangesNothing_data();
    void askingForChangesChangesNothing();
    void saveIntoAnotherFolderKeepsMeasurementsReachable_data();
    void saveIntoAnotherFolderKeepsMeasurementsReachable();
    void tableBeyondMemoryChangesNothing_data();
    void tableBeyondMemoryChangesNothing();
    void plotStoresControlsAndShowsPlotWindow();
    void plotWindowNeverShowsARemovedSpectrum_data();
    void plotWindowNeverShowsARemovedSpectrum();
    void sourceViewerWithoutSelectionRaises();
    void projectOpensFromAnyFolder();
    void longNamesShowWholeOrShortenedInTheMiddle();
    void eightBitTextIsDecodedOneWay_data();
    void eightBitTextIsDecodedOneWay();
    void helpCommands();

    void keyFilter_data();
    void keyFilter();
    void markerFollowsTyping();
    void eitherSeparatorIsTheDecimalPoint_data();
    void eitherSeparatorIsTheDecimalPoint();
    void enterAndExitMoveMarker();
    void clickIntoInactiveWindowEntersField();
    void leavingFieldWithoutNumberWarns_data();
    void leavingFieldWithoutNumberWarns();
    void windowAndMenuFocusIsNoExit();
    void rangeStepping_data();
    void rangeStepping();
    void shiftStepping_data();
    void shiftStepping();
    void steppingUnderCommaSeparator();
    void steppingNonNumberRaisesAndArrowsGoOn();

    void checkBoxRules_data();
    void checkBoxRules();
    void shownFitFlags_data();
    void shownFitFlags();

    void commandMeetsNonNumber_data();
    void commandMeetsNonNumber();

private:
    // The window keeps its controls private: the tests find them by name.
    template <typename Control> Control *Find(const char *name) const
    {
        return TestSupport::FindControl<Control>(*form, name);
    }
    QLineEdit *Edit(const char *name) const { return Find<QLineEdit>(name); }
    QCheckBox *CheckBox(const char *name) const { return Find<QCheckBox>(name); }
    TUpDown *UpDown(const char *name) const { return Find<TUpDown>(name); }
    QGroupBox *GroupBox(const char *name) const { return Find<QGroupBox>(name); }
    QAction *Command(const char *name) const { return Find<QAction>(name); }
    QComboBox *ObjectComboBox() const { return Find<QComboBox>("ObjectComboBox"); }

    // Loads the measurement file as the user does through "Messdaten" / "Laden...".
    void Load(const QString &fileName);
    QString WriteProject(const QByteArray &text);

    // Declared before the window, which is built on its Context(). Members are destroyed in
    // reverse order, so the window would go first even without cleanup().
    std::unique_ptr<TFakeDialogs> dialogs;
    std::unique_ptr<TMainForm> form;
    // Holds the files a test writes; they are deleted together with the object.
    std::unique_ptr<QTemporaryDir> dir;
    // Path of a measurement with the columns E, I0 and I1, rewritten for each test.
    QString threeColumns;
    // Path of a measurement with the columns E and C2 to C12, which tells the second spectrum from
    // the first by its number of columns.
    QString twelveColumns;
};

void TestMainForm::init()
{
    // Fixed before the window exists, so that expected texts such as "7010.5" hold unless a test
    // chooses another separator itself.
    NumberText::SetDecimalSeparator('.');
    dialogs = std::make_unique<TFakeDialogs>();
    dir = std::make_unique<QTemporaryDir>();
    threeColumns =
        WriteMeasurement(*dir, u"three.txt"_s, {u"E eV"_s, u"I0 counts"_s, u"I1 volt"_s});
    twelveColumns = WriteMeasurement(*dir, u"twelve.txt"_s, NumberedColumns(12));
    form = std::make_unique<TMainForm>(dialogs->Context());
}

void TestMainForm::cleanup()
{
    // The window goes first because it was built on the context of the dialogs, and the folder
    // last so that its files outlast the window. Qt Test calls cleanup() after a failed check too,
    // so nothing is left over for the next row.
    form.reset();
    dialogs.reset();
    dir.reset();
    NumberText::SetDecimalSeparator('.');
}

// Queues exactly one answer for the file dialog and runs the command that asks for it. A file that
// cannot be read does not fail here: the error turns up in dialogs->messageBoxes, and the caller
// has to look there.
void TestMainForm::Load(const QString &fileName)
{
    dialogs->openFileNames.push_back(fileName);
    Run(Command("MessLadenMenu"));
}

// The name is the same on each call, so a second project written in one test replaces the first.
QString TestMainForm::WriteProject(const QByteArray &text)
{
    return QString::fromStdString(TestSupport::WriteFile(*dir, u"project.xas"_s, text));
}

void TestMainForm::startUpState()
{
    QCOMPARE(form->windowTitle(), u"Ondulis"_s);
    form->show();
    // The size is waited for because it may settle some time after show(). The options box then
    // leaves 417 - 8 - 403 = 6 pixels on the right and 502 - 8 - 486 = 8 below.
    QTRY_COMPARE(form->centralWidget()->size(), QSize(417, 502));
    QCOMPARE(GroupBox("OptionsGroupBox")->geometry(), QRect(8, 8, 403, 486));
    // Tahoma, measured as the layout expects: 13-pixel lines of 11-pixel text.
    QCOMPARE(QFontInfo(form->font()).family(), u"Tahoma"_s);
    QCOMPARE(form->font().pixelSize(), 11);
    QCOMPARE(CheckBox("PreChkBox")->font().pixelSize(), 11);
    const QFontMetrics metrics(form->font());
    QCOMPARE(metrics.ascent(), 11);
    QCOMPARE(metrics.height(), 13);
    // A width of 1 pixel forces each word onto a line of its own, so the height is that of three
    // lines. It is 39 only if no extra space is put between lines, which the heights in the layout
    // table count on.
    QCOMPARE(
        metrics.boundingRect(QRect(0, 0, 1, 100), Qt::TextWordWrap, u"one two three"_s).height(),
        3 * 13);

    QCOMPARE(ObjectComboBox()->count(), 0);
    QCOMPARE(ObjectComboBox()->currentIndex(), -1);
    for (const QCheckBox *box :
         {CheckBox("PlotChkBox"), CheckBox("NegateChkBox"), CheckBox("LnChkBox"),
          CheckBox("PreChkBox"), CheckBox("PostChkBox"), CheckBox("PlotPreChkBox"),
          CheckBox("PlotPostChkBox")})
        QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
    QCOMPARE(FieldTexts(*form), QStringList({u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
    QCOMPARE(form->Columns->Count(), 0);
    // Without columns the bars take the width of the box less 8 pixels on either side: 196 - 2 * 8
    // = 180.
    QCOMPARE(Find<QFrame>("Line1Bevel")->width(), 180);
    QCOMPARE(Find<QFrame>("Line2Bevel")->width(), 180);
    QCOMPARE(GroupBox("ValueGroupBox")->width(), 196);
    QCOMPARE(form->XasList->Count(), 0);

    for (const char *pointing :
         {"ObjectComboBox", "PlotChkBox", "PlotPostChkBox", "ShiftUpDown2", "Image"})
        QCOMPARE(Find<QWidget>(pointing)->cursor().shape(), Qt::PointingHandCursor);
    // The arrows rest in the middle of a range of three positions, which leaves room for one step
    // either way. The stepping tests check that the position is 2 again after each press;
    // otherwise the second press in one direction would find no room.
    QCOMPARE(UpDown("PreAUpDown")->Min(), 1);
    QCOMPARE(UpDown("PreAUpDown")->Max(), 3);
    QCOMPARE(UpDown("PreAUpDown")->Position(), 2);
    // The arrows are not coupled to a field, so their own position of 1 to 3 does not end up there
    // as a number.
    QVERIFY(!UpDown("PreAUpDown")->Associate());
    QCOMPARE(Find<QLabel>("Image")->pixmap().size(), QSize(148, 71));

    // Only the options box follows the window's size.
    form->resize(form->width() + 50, form->height() + 20);
    // The window grew by 50 and 20 pixels, and so did this box: 403 + 50 = 453 and 486 + 20 = 506.
    // The box inside it, checked next, keeps its place and size.
    QTRY_COMPARE(GroupBox("OptionsGroupBox")->size(), QSize(453, 506));
    QCOMPARE(GroupBox("GroupBox4")->geometry(), QRect(242, 395, 152, 80));
}

void TestMainForm::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");

    // One expected control. The geometry counts from the parent named beside it, and an empty
    // caption stands for a control that shows no text.
    struct Row
    {
        const char *name;
        const char *parent;
        QRect geometry;
        QString caption;
    };
    const Row rows[] = {
        {"ObjectComboBox", "OptionsGroupBox", {11, 0, 145, 21}, {}},
        {"PlotChkBox", "OptionsGroupBox", {11, 27, 97, 17}, u"Plotten"_s},
        {"ValueGroupBox", "OptionsGroupBox", {11, 50, 196, 175}, u"Werte"_s},
        {"NegateChkBox", "ValueGroupBox", {8, 123, 83, 17}, u"negieren"_s},
        {"LnChkBox", "ValueGroupBox", {8, 146, 130, 17}, u"natürlicher Logarithmus"_s},
        {"GroupBox1", "OptionsGroupBox", {11, 231, 225, 120}, u"pre-edge line"_s},
        {"PreChkBox", "GroupBox1", {8, 15, 185, 17}, u"Vor-Kanten-Gerade subtrahieren"_s},
        {"PlotPreChkBox", "GroupBox1", {8, 38, 185, 17}, u"Vor-Kanten-Gerade zeichnen"_s},
        {"PreRangeLabel", "GroupBox1", {8, 61, 112, 13}, u"Bereich für Regression:"_s},
        {"PreALabel", "GroupBox1", {8, 86, 11, 13}, u"A:"_s},
        {"PreAEdit", "GroupBox1", {25, 83, 60, 21}, u"0"_s},
        {"PreAUpDown", "GroupBox1", {84, 83, 16, 21}, {}},
        {"PreBLabel", "GroupBox1", {122, 86, 10, 13}, u"B:"_s},
        {"PreBEdit", "GroupBox1", {138, 83, 60, 21}, u"0"_s},
        {"PreBUpDown", "GroupBox1", {197, 83, 16, 21}, {}},
        {"GroupBox2", "OptionsGroupBox", {11, 357, 225, 118}, u"post-edge curve"_s},
        {"PostChkBox", "GroupBox2", {8, 15, 214, 17}, u"durch Nach-Kanten-Kurve dividieren"_s},
        {"PlotPostChkBox", "GroupBox2", {8, 39, 198, 17}, u"Nach-Kanten-Kurve zeichnen"_s},
        {"PostRangeLabel", "GroupBox2", {8, 62, 112, 13}, u"Bereich für Regression:"_s},
        {"PostALabel", "GroupBox2", {8, 88, 11, 13}, u"A:"_s},
        {"PostAEdit", "GroupBox2", {25, 85, 60, 21}, u"0"_s},
        {"PostAUpDown", "GroupBox2", {85, 85, 16, 21}, {}},
        {"PostBLabel", "GroupBox2", {122, 88, 10, 13}, u"B:"_s},
        {"PostBEdit", "GroupBox2", {138, 85, 60, 21}, u"0"_s},
        {"PostBUpDown", "GroupBox2", {198, 85, 16, 21}, {}},
        {"GroupBox3", "OptionsGroupBox", {242, 231, 152, 158}, u"align"_s},
        {"Label1",
         "GroupBox3",
         {8, 15, 129, 78},
         u"Verschiebe des Graphen um den Faktor (In Energie) Achtung: Die Bereiche für die "
         u"Regressionen müssen entsprechend angepasst werden!"_s},
        {"ShiftEdit", "GroupBox3", {25, 115, 60, 21}, u"0"_s},
        {"ShiftUpDown", "GroupBox3", {84, 115, 16, 21}, {}},
        {"ShiftUpDown2", "GroupBox3", {105, 115, 16, 21}, {}},
        {"GroupBox4", "OptionsGroupBox", {242, 395, 152, 80}, {}},
        {"Image", "GroupBox4", {1, 6, 148, 71}, {}},
    };
    // The row is named after the control, so a failure says at once which one is out of place.
    for (const Row &row : rows)
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << QString::fromLatin1(row.parent)
                                << row.geometry << row.caption;
}

void TestMainForm::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);

    // Looked up directly and checked, so that a missing control fails its own row before the
    // pointer is used.
    const auto *widget = form->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    // A position means something only relative to the parent, which is why the parent was compared
    // first.
    QCOMPARE(widget->pos(), geometry.topLeft());
    // A caption larger than its place widens its control, or a wrapped one lengthens it, never
    // narrows or shortens it.
    const auto *label = qobject_cast<const QLabel *>(widget);
    // A wrapped text keeps its width and may become longer. The text of Label1 has 78 / 13 = 6
    // lines in the table; should the font break it into 7, a height of 91 would still pass, but a
    // height that cuts the text off would not.
    if (label && label->wordWrap()) {
        QCOMPARE(widget->width(), geometry.width());
        QVERIFY(widget->height() >= geometry.height() &&
                widget->height() >= label->heightForWidth(label->width()));
    } else if (qobject_cast<const QCheckBox *>(widget) || label) {
        // One-line captions grow sideways instead: the height is exact, and the width is at least
        // that of the table and at least what the text needs. The picture is a label as well and
        // is measured here.
        QCOMPARE(widget->height(), geometry.height());
        QVERIFY(widget->width() >= geometry.width() &&
                widget->width() >= widget->sizeHint().width());
    } else {
        QCOMPARE(widget->size(), geometry.size());
    }
    // Control types outside this chain, such as the arrows and the selection box, leave the text
    // empty, which equals the empty caption in their rows.
    QString shown;
    if (const auto *box = qobject_cast<const QAbstractButton *>(widget))
        shown = box->text();
    else if (const auto *label = qobject_cast<const QLabel *>(widget))
        shown = label->text();
    else if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        shown = edit->text();
    else if (const auto *group = qobject_cast<const QGroupBox *>(widget))
        shown = group->title();
    QCOMPARE(shown, caption);
}

// Each group's frame line runs through its caption; the controls stand below it and inside.
void TestMainForm::captionsStayInsideTheirGroupFrames()
{
    // With columns loaded, the "Werte" box is checked in the state in which it holds the most
    // controls.
    Load(twelveColumns);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QList<TGroupBox *> groups = form->findChildren<TGroupBox *>();
    // The search finds TGroupBox objects and nothing else. The count notices a frame that became a
    // plain QGroupBox, which the loop below would pass over in silence.
    QCOMPARE(groups.size(), 7);
    for (const TGroupBox *group : groups) {
        // Two pixels less on each side, so that a text touching the frame line fails as well.
        const QRect inside = group->FrameRect().adjusted(2, 2, -2, -2);
        // Direct children are enough: the geometry of a deeper child counts from another parent
        // and could not be compared with this frame. Nested groups get their own turn in the outer
        // loop.
        for (const QWidget *child : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            const auto *box = qobject_cast<const QCheckBox *>(child);
            const auto *label = qobject_cast<const QLabel *>(child);
            if (!(box && !box->text().isEmpty()) && !(label && !label->text().isEmpty()))
                continue;
            // Measures the room the text needs, not the room the control was given. A caption that
            // is cut off by its own control therefore fails here instead of passing with the
            // control's smaller size.
            QRect shown = child->geometry();
            if (label && label->wordWrap())
                shown.setHeight(label->heightForWidth(label->width()));
            else
                shown.setWidth(child->sizeHint().width());
            QVERIFY2(inside.contains(shown) && !shown.intersects(group->CaptionRect()),
                     qPrintable(child->objectName() + u" in "_s + group->objectName()));
        }
    }
}

// An empty field is left to the rules and shows, after the plot, the value the fit used in grey;
// a typed one is stored. "Ableitung zeigen" draws the derivative in the same plot.
void TestMainForm::edgeBoxShowsWhatTheFitUsed()
{
    Load(QString::fromStdString(TestSupport::RealData("fe_k_foil.txt")));
    // Column indices count from 0, so this divides the third column by the second; the logarithm
    // is taken further down.
    form->Columns->Numerator(2)->setChecked(true);
    form->Columns->Denominator(1)->setChecked(true);
    CheckBox("LnChkBox")->setChecked(true);
    CheckBox("PlotChkBox")->setChecked(true);
    // The design's mode finds E0 for the spectrum shown too.
    Run(Command("PlotMenu"));
    QCOMPARE(Edit("E0Edit")->placeholderText(), u"7110.8"_s);
    // Changes the mode by its index in the list. setCurrentIndex() stores nothing in the spectrum;
    // the next plot command does that, as the check of NormMode shows.
    Find<QComboBox>("NormModeComboBox")->setCurrentIndex(2);
    Run(Command("PlotMenu"));
    QVERIFY(dialogs->messageBoxes.isEmpty());
    const TXasObject &xas = form->XasList->Xas(0);
    QCOMPARE(xas.Settings().NormMode, std::uint8_t(2));
    // The text must stay empty although a value is displayed: the value found by the fit goes into
    // the placeholder. Written as text it would be stored by the next command and would no longer
    // follow the rules.
    QCOMPARE(Edit("E0Edit")->text(), QString());
    QCOMPARE(Edit("E0Edit")->placeholderText(), u"7110.8"_s);
    QCOMPARE(Edit("PreEdge1Edit")->placeholderText(), u"-95"_s);
    QCOMPARE(Edit("NormEdge2Edit")->placeholderText(), u"645"_s);
    QCOMPARE(Edit("NormOrderEdit")->placeholderText(), u"2"_s);
    // Compared by its beginning, which leaves open what the label says after these digits.
    QVERIFY(Find<QLabel>("EdgeStepLabel")->text().startsWith(u"Kantensprung: 4.1442448"_s));

    // Deliberately beyond the end of the data. The stored setting keeps the typed 2000, while the
    // tool tip tells the 645.087 that the fit really used; the placeholder above shows the same
    // end as 645.
    Edit("NormEdge2Edit")->setText(u"2000"_s);
    Edit("NormOrderEdit")->setText(u"1"_s);
    Run(Command("PlotMenu"));
    QCOMPARE(xas.Settings().NormEdge2, std::optional<long double>(2000));
    QCOMPARE(xas.Edge().NormOrder, 1);
    // Beyond the data the range ends at the last energy, which the field's tip shows.
    QCOMPARE(Edit("NormEdge2Edit")->toolTip(), u"verwendet: 645.087"_s);

    // copy() gives the picture pixels of its own. Without it, a later redraw into the same bitmap
    // could change the picture that the comparisons below rely on.
    const QImage values = BitmapImage(form->PlotSession->PlotForm()->Bitmap()).copy();
    // The command works as a switch: the first run draws the derivative and checks the entry, the
    // second has to bring back the same picture pixel for pixel.
    Run(Command("AbleitungMenu"));
    QVERIFY(Command("AbleitungMenu")->isChecked());
    QCOMPARE(form->PlotSession->PlotState().Series, TSeries::Derivative);
    QVERIFY(BitmapImage(form->PlotSession->PlotForm()->Bitmap()).copy() != values);
    Run(Command("AbleitungMenu"));
    QCOMPARE(BitmapImage(form->PlotSession->PlotForm()->Bitmap()).copy(), values);
}

// Items are listed in menu order, with "-" for a separator. The part after the tab is the shortcut
// as the caption shows it, in German key names.
void TestMainForm::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("Projekt") << u"Projekt"_s << QStringList{u"Neu\tStrg+N"_s,
                                                            u"Laden...\tF3"_s,
                                                            u"Speichern\tStrg+S"_s,
                                                            u"Speichern unter...\tF2"_s,
                                                            u"-"_s,
                                                            u"Beenden\tAlt+F4"_s};
    QTest::newRow("Messdaten") << u"Messdaten"_s
                               << QStringList{u"Laden...\tStrg+L"_s,
                                              u"Quelldatei anzeigen...\tF12"_s,
                                              u"-"_s,
                                              u"Entfernen"_s,
                                              u"-"_s,
                                              u"Mitteln\tStrg+M"_s,
                                              u"Ausrichten\tStrg+R"_s,
                                              u"Kalibrieren..."_s};
    QTest::newRow("Grafik") << u"Grafik"_s
                            << QStringList{u"Plotten\tF5"_s, u"Ableitung zeigen\tF6"_s};
    QTest::newRow("?") << u"?"_s
                       << QStringList{u"Bedienung...\tF1"_s, u"-"_s, u"Info...\tStrg+F1"_s};
}

void TestMainForm::menus()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, items);

    QMenu *found = nullptr;
    for (QAction *action : form->menuBar()->actions())
        if (action->text() == menu)
            found = action->menu();
    QVERIFY(found);
    QStringList shown;
    for (const QAction *action : found->actions()) {
        // Holds for a window without any spectrum: commands that need one stay enabled and report
        // an error when run, as the tests with an empty list show.
        QVERIFY(action->isEnabled() && action->isVisible());
        if (action->isSeparator())
            shown << u"-"_s;
        else
            shown << action->text();
        // The shortcut text stands in the caption, so the key itself must match it.
        const QString keys = action->shortcut().toString(QKeySequence::PortableText);
        // Takes the part after the first tab, which is empty for an entry without a shortcut and
        // then has to match an empty key sequence. "Laden...\tStrg+L" gives "Strg+L", then
        // "Ctrl+L", the portable name of the key.
        QCOMPARE(action->text().section(u'\t', 1).replace(u"Strg"_s, u"Ctrl"_s), keys);
    }
    QCOMPARE(shown, items);
}

void TestMainForm::menuShortcutRunsCommand()
{
    form->show();
    // Shortcuts reach the active window, so the key press below would be lost without this wait.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    dialogs->openFileNames.push_back(threeColumns);
    // Goes through the keyboard and not through Run, so the event that the shortcut posts has to
    // be delivered by hand on the next line.
    QTest::keyClick(form.get(), Qt::Key_L, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(form->XasList->Count(), 1);
    QCOMPARE(dialogs->openDialogs.front().title, u"Messdaten laden..."_s);
    QCOMPARE(dialogs->openDialogs.front().filter, u"Alle Dateien (*.*)|*.*"_s);
    QVERIFY(dialogs->openDialogs.front().options.fileMustExist);
}

void TestMainForm::tabOrder()
{
    // Two columns keep the chain short: they add four check boxes to it.
    Load(WriteMeasurement(*dir, u"two.txt"_s, {u"E eV"_s, u"I0 counts"_s}));
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    ObjectComboBox()->setFocus();
    // Starts with the control after the selection box and ends with the box itself. One full round
    // in this order shows that no control is missing and that no other one takes the focus in
    // between.
    const QList<QWidget *> expected{CheckBox("NegateChkBox"),
                                    CheckBox("LnChkBox"),
                                    form->Columns->Numerator(0),
                                    form->Columns->Denominator(0),
                                    form->Columns->Numerator(1),
                                    form->Columns->Denominator(1),
                                    CheckBox("PlotChkBox"),
                                    CheckBox("PreChkBox"),
                                    CheckBox("PlotPreChkBox"),
                                    Edit("PreAEdit"),
                                    Edit("PreBEdit"),
                                    Edit("PostAEdit"),
                                    Edit("PostBEdit"),
                                    CheckBox("PostChkBox"),
                                    CheckBox("PlotPostChkBox"),
                                    Edit("ShiftEdit"),
                                    form->findChild<QComboBox *>(u"NormModeComboBox"_s),
                                    Edit("E0Edit"),
                                    Edit("PreEdge1Edit"),
                                    Edit("PreEdge2Edit"),
                                    Edit("NormEdge1Edit"),
                                    Edit("NormEdge2Edit"),
                                    Edit("NormOrderEdit"),
                                    ObjectComboBox()};
    // The key goes to whatever has the focus at that moment, and the comparison stops at the first
    // wrong control. The four range fields and the shift hold "0", so leaving them brings no
    // warning that would pull the focus back.
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

// Column i's controls, seen from the "Werte" box while the area is not scrolled.
QPoint InValueBox(const TMainForm &form, const QWidget *control)
{
    // The column controls lie deeper in the box, inside a scroll area, so their own pos() would
    // count from another widget. mapTo() needs the box to be an ancestor of the control.
    return control->mapTo(TestSupport::FindControl<QGroupBox>(form, "ValueGroupBox"), QPoint());
}

void TestMainForm::loadingFilesBuildsColumnControls()
{
    Load(threeColumns);
    form->show(); // the scroll area places its viewport when shown
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const TColumnControls &columns = *form->Columns;
    QCOMPARE(columns.Count(), 3);
    const QStringList names{u"E"_s, u"I0"_s, u"I1"_s};
    // With short names the columns stand 21 pixels apart: x is 8, 29 and 50. From top to bottom
    // each has its name at 16, the upper box at 48 and the lower one at 80, with the two bars
    // between them at 40 and 72.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(columns.Label(i)->text(), names[i]);
        QCOMPARE(InValueBox(*form, columns.Label(i)), QPoint(8 + 21 * i, 16));
        QCOMPARE(InValueBox(*form, columns.Numerator(i)), QPoint(8 + 21 * i, 48));
        QCOMPARE(InValueBox(*form, columns.Denominator(i)), QPoint(8 + 21 * i, 80));
        QCOMPARE(columns.Numerator(i)->size(), QSize(13, 13));
        // A newly loaded spectrum has no column selected.
        QVERIFY(!columns.Numerator(i)->isChecked() && !columns.Denominator(i)->isChecked());
        QCOMPARE(columns.Numerator(i)->cursor().shape(), Qt::PointingHandCursor);
    }
    QCOMPARE(InValueBox(*form, Find<QFrame>("Line1Bevel")), QPoint(8, 40));
    QCOMPARE(InValueBox(*form, Find<QFrame>("Line2Bevel")), QPoint(8, 72));
    QCOMPARE(columns.Label(1)->toolTip(), u"I0 (counts)"_s);
    QCOMPARE(columns.Numerator(1)->toolTip(), u"I0 (counts)"_s);
    QCOMPARE(columns.Denominator(1)->toolTip(), u"I0 (counts)"_s);
    QCOMPARE(GroupBox("ValueGroupBox")->width(), 196);
    QCOMPARE(ObjectComboBox()->currentText(), u"three.txt"_s);
    QCOMPARE(form->ShownIndex, 0);

    // Kept to show that a larger number of columns adds controls behind the present ones and does
    // not replace them.
    QLabel *firstLabel = columns.Label(0);
    Load(twelveColumns);
    QCOMPARE(columns.Count(), 12);
    QCOMPARE(columns.Label(0), firstLabel); // grown, not rebuilt
    QCOMPARE(columns.Label(11)->text(), u"C12"_s);
    QCOMPARE(columns.Label(11)->toolTip(), u"C12 (counts)"_s);
    // The bars run from the first box to the last one.
    const int lastRight = InValueBox(*form, columns.Numerator(11)).x() + 13;
    // The bars begin at x = 8, so their width is the last box's right edge less 8. It is derived
    // from the box because longer names such as "C12" may push the columns further apart than 21
    // pixels.
    QCOMPARE(Find<QFrame>("Line1Bevel")->width(), lastRight - 8);
    QCOMPARE(Find<QFrame>("Line2Bevel")->width(), lastRight - 8);
    QCOMPARE(GroupBox("ValueGroupBox")->width(), 196);
    QCOMPARE(form->ShownIndex, 1);

    Pick(*form, 0);
    QCOMPARE(columns.Count(), 3);
    // Two boxes for each of the three columns plus "negieren" and the logarithm make 8. Hidden
    // leftovers of the twelve columns would be counted too, so the surplus controls must really be
    // gone.
    QCOMPARE(GroupBox("ValueGroupBox")->findChildren<QCheckBox *>().size(), 3 * 2 + 2);
    QCOMPARE(Find<QFrame>("Line1Bevel")->width(), 180);
    QCOMPARE(columns.Label(0)->text(), u"E"_s);
}

// Each pair of boxes is captioned with its column's name, a long one shortened in the middle;
// the tool tip has the whole name and the description, without brackets where there is none.
// Many columns scroll inside the box, which keeps its place beside the other boxes.
void TestMainForm::columnCaptionsNameTheColumns()
{
    // Covers names without a description (the first and third), an ordinary one and one too long
    // for its place.
    QStringList columns{u"energy"_s, u"i0 counts"_s, u"HRMTemp5"_s,
                        u"a_very_long_column_name_x volt"_s};
    // Fills up to 20 columns, more than fit into the box without scrolling.
    for (int c = 4; c < 20; ++c)
        columns << u"C%1 counts"_s.arg(c + 1);
    Load(WriteMeasurement(*dir, u"named.txt"_s, columns));
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    const TColumnControls &controls = *form->Columns;

    QCOMPARE(controls.Label(0)->text(), u"energy"_s);
    QCOMPARE(controls.Label(0)->toolTip(), u"energy"_s);
    QCOMPARE(controls.Label(2)->toolTip(), u"HRMTemp5"_s);
    QCOMPARE(controls.Numerator(2)->toolTip(), u"HRMTemp5"_s);
    // The ends must survive the shortening, because names of columns often differ at the start or
    // at the end.
    const QString shortened = controls.Label(3)->text();
    QVERIFY2(shortened.startsWith(u"a_"_s) && shortened.endsWith(u"_x"_s) &&
                 shortened.contains(u'…'),
             qPrintable(shortened));
    QVERIFY(controls.Label(3)->width() <= TColumnControls::MaxCaptionWidth + 2);
    QCOMPARE(controls.Label(3)->toolTip(), u"a_very_long_column_name_x (volt)"_s);
    // Compares each name with its right neighbour, so the loop stops one before the last. Names
    // must not overlap, and each check box starts at the same x as its name.
    for (int i = 0; i + 1 < controls.Count(); ++i) {
        QVERIFY(controls.Label(i)->geometry().right() < controls.Label(i + 1)->x());
        QCOMPARE(controls.Numerator(i)->x(), controls.Label(i)->x());
    }

    const QRect box = GroupBox("ValueGroupBox")->geometry();
    QCOMPARE(box.width(), 196);
    // Direct children share one coordinate system with the "Werte" box, which makes their
    // rectangles comparable.
    for (const QGroupBox *beside :
         GroupBox("OptionsGroupBox")->findChildren<QGroupBox *>(Qt::FindDirectChildrenOnly))
        if (beside != GroupBox("ValueGroupBox"))
            QVERIFY2(!beside->geometry().intersects(box), qPrintable(beside->objectName()));
    QScrollArea *area = controls.ScrollArea();
    QVERIFY(area->horizontalScrollBar()->isVisible());
    // Index 15 is the last column that can be selected. It starts outside the visible part; moving
    // to it with the Tab key must scroll it into view, or a keyboard user would switch a box that
    // cannot be seen.
    QVERIFY(controls.Denominator(15)->visibleRegion().isEmpty());
    controls.Numerator(15)->setFocus();
    QTest::keyClick(controls.Numerator(15), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), controls.Denominator(15));
    QVERIFY(!controls.Denominator(15)->visibleRegion().isEmpty());
}

void TestMainForm::columnsBeyondSixteenAreDisabled()
{
    // Seventeen columns are the smallest number that goes beyond the limit: index 15 is the last
    // enabled pair, index 16 the first disabled one.
    Load(WriteMeasurement(*dir, u"seventeen.txt"_s, NumberedColumns(17)));
    const TColumnControls &columns = *form->Columns;
    QVERIFY(columns.Numerator(15)->isEnabled());
    QVERIFY(!columns.Numerator(16)->isEnabled());
    QVERIFY(!columns.Denominator(16)->isEnabled());
    QCOMPARE(columns.Label(16)->toolTip(), u"C17 (counts)"_s);
    // The reason is added to the tool tips of the disabled boxes, while the tool tip of the name
    // stays as it is for other columns.
    QCOMPARE(columns.Numerator(16)->toolTip(),
             u"C17 (counts)\nNur die Spalten 1 bis 16 können kombiniert werden."_s);
    QCOMPARE(GroupBox("ValueGroupBox")->width(), 196);
}

void TestMainForm::switchingSpectraKeepsEachOnesSettings()
{
    Load(threeColumns);
    // The selection is stored as one bit per column: numerator 1 sets bit 1 of ZSelected (0b010),
    // denominator 2 sets bit 2 of NSelected (0b100), as compared below.
    form->Columns->Numerator(1)->setChecked(true);
    form->Columns->Denominator(2)->setChecked(true);
    CheckBox("PlotChkBox")->setChecked(true);
    CheckBox("LnChkBox")->setChecked(true);
    CheckBox("PostChkBox")->setChecked(true); // checks PreChkBox too
    // Typed key by key with leading zeros. The spectrum stores the number 7, so the field reads
    // "7" when the spectrum is shown again; this proves that the text comes back from the stored
    // value.
    Edit("PreAEdit")->clear();
    QTest::keyClicks(Edit("PreAEdit"), u"007"_s);
    // Set directly because the key filter refuses a minus sign.
    Edit("ShiftEdit")->setText(u"-2.5"_s);

    // Loading another file is what stores the panel in the first spectrum; nothing was stored
    // explicitly before. The new spectrum then starts with cleared controls.
    Load(twelveColumns);
    TXasObject &first = form->XasList->Xas(0);
    QCOMPARE(first.Settings().ZSelected, 0b010);
    QCOMPARE(first.Settings().NSelected, 0b100);
    QVERIFY(first.Selected() && first.Settings().Ln && !first.Settings().Negate &&
            first.Settings().NormPre && first.Settings().NormPost);
    QCOMPARE(first.Settings().NormPreRangeA, 7.0L);
    QCOMPARE(first.Settings().Shift, -2.5L);
    QCOMPARE(ObjectComboBox()->count(), 2);
    QCOMPARE(ObjectComboBox()->currentIndex(), 1);
    QVERIFY(!CheckBox("PlotChkBox")->isChecked());
    QCOMPARE(FieldTexts(*form), QStringList({u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}));

    CheckBox("NegateChkBox")->setChecked(true);
    ObjectComboBox()->setFocus();
    // Uses the key a user would press, for which Qt emits activated() by itself. The change is
    // carried out as a posted event and needs the delivery below.
    QTest::keyClick(ObjectComboBox(), Qt::Key_Up); // the user picks the first entry
    QCoreApplication::sendPostedEvents();
    QCOMPARE(form->ShownIndex, 0);
    // The box was checked while the second spectrum was shown, so it has to be stored there and
    // must not carry over to the first, which is checked further down.
    QVERIFY(form->XasList->Xas(1).Settings().Negate);
    QVERIFY(form->Columns->Numerator(1)->isChecked() && form->Columns->Denominator(2)->isChecked());
    QVERIFY(!form->Columns->Numerator(2)->isChecked());
    QVERIFY(CheckBox("PlotChkBox")->isChecked() && CheckBox("LnChkBox")->isChecked());
    QVERIFY(!CheckBox("NegateChkBox")->isChecked());
    QCOMPARE(Checks(*form), u"1100"_s);
    QCOMPARE(FieldTexts(*form), QStringList({u"7"_s, u"0"_s, u"0"_s, u"0"_s, u"-2.5"_s}));
}

void TestMainForm::everySettingPassesTheControls_data()
{
    QTest::addColumn<int>("field"); // index into the settings table
    const auto fields = SpectrumSettingsTable::Fields();
    // One row per entry of the settings table, so a new setting is tested without touching this
    // file. Coefficients are left out because they are results of the fit that the controls do not
    // show.
    for (int i = 0; i < int(fields.size()); ++i)
        if (fields[size_t(i)].kind != SpectrumSettingsTable::Kind::Coefficient)
            QTest::newRow(fields[size_t(i)].key) << i;
}

// Each setting changed alone is shown by GetOptions and comes back from SetOptions; storing the
// controls again changes nothing, so the spectrum's stored values stay current.
void TestMainForm::everySettingPassesTheControls()
{
    QFETCH(int, field);
    const SpectrumSettingsTable::Field &changed = SpectrumSettingsTable::Fields()[size_t(field)];
    Load(twelveColumns);
    TXasObject &xas = form->XasList->Xas(0);
    TSpectrumSettings cleared;
    cleared.PostC0 = 1; // a curve to divide by, which the controls do not show
    TSpectrumSettings settings = cleared;
    // Exactly one setting differs between the two sets, so a failing row points to the control of
    // that setting.
    SettingsTableSupport::ChangeSetting(changed, settings, 5);

    // GetOptions fills the controls from the changed settings; then the spectrum is put back to
    // the cleared ones before SetOptions writes the controls into it. Without the step in between,
    // the value could simply have stayed in the spectrum, and a missing control would go
    // unnoticed.
    xas.SetSettings(settings);
    form->GetOptions(&xas);
    xas.SetSettings(cleared);
    form->SetOptions(xas);

    const TSpectrumSettings &stored = xas.Settings();
    // The table holds pointers to members of different types in a variant; visiting it compares
    // the one member that was changed, in its own type.
    QVERIFY(std::visit([&](auto member) { return stored.*member == settings.*member; },
                       changed.member));
    // Computes first, so that there are current values to lose. Storing equal settings again must
    // not mark them as out of date, or each command would force a new calculation.
    xas.ComputeValues();
    form->SetOptions(xas);
    QVERIFY(xas.ValuesCurrent());
}

void TestMainForm::loadFileCancelledDoesNothing()
{
    Load(threeColumns);
    Edit("PreAEdit")->setText(u"12"_s);
    Run(Command("MessLadenMenu")); // no answer queued: cancelled
    QCOMPARE(form->XasList->Count(), 1);
    // The field shows 12 but the spectrum still has 0: a cancelled dialog ends the command before
    // the controls are stored. With a file that was chosen but cannot be read they are stored, as
    // the next test shows.
    QCOMPARE(form->XasList->Xas(0).Settings().NormPreRangeA, 0.0L);
    QCOMPARE(Edit("PreAEdit")->text(), u"12"_s);
}

void TestMainForm::unreadableFileAppendsNothing()
{
    Load(threeColumns);
    Edit("PreAEdit")->setText(u"12"_s);
    // A name is chosen, so this runs further than a cancelled dialog: the controls are stored,
    // then reading fails, and the list and the box must stay without a new entry.
    Load(dir->filePath(u"missing.txt"_s));
    QCOMPARE(dialogs->messageBoxes.size(), 1);
    QCOMPARE(dialogs->messageBoxes.front().caption, u"Ondulis"_s);
    QCOMPARE(form->XasList->Count(), 1);
    QCOMPARE(ObjectComboBox()->count(), 1);
    QCOMPARE(form->XasList->Xas(0).Settings().NormPreRangeA,
             12.0L); // stored before the file was read
    QCOMPARE(Edit("PreAEdit")->text(), u"12"_s);
}

void TestMainForm::fileWithoutMeasurementDataWarns_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("warning"); // %1 the file's name
    // The length is given because the bytes contain zeros, at which a plain conversion from a C
    // string would stop.
    QTest::newRow("picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x02X", 20)
                             << u"Die Datei %1 enthält keine Messdaten (keine Spalten, keine "
                                u"Messzeilen)."_s;
    QTest::newRow("columns without rows")
        << QByteArray("%c\nx\n%d\nCol 1 E eV\nCol 2 I0 c\n# E I0\n")
        << u"Die Datei %1 enthält keine Messdaten (keine Messzeilen)."_s;
    // The header of the row above with one line of numbers added: that is enough for a
    // measurement. An empty warning means that no message box may appear.
    QTest::newRow("measurement") << QByteArray("%d\nCol 1 E eV\nCol 2 I0 c\n# E I0\n1 2\n")
                                 << QString();
}

// The file is loaded as any file is; one without data is said, naming it.
void TestMainForm::fileWithoutMeasurementDataWarns()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, warning);
    const QString file = QString::fromStdString(TestSupport::WriteFile(*dir, u"bild.png"_s, text));
    Load(file);
    // The file is in the list even when a warning follows; the warning informs and does not
    // refuse.
    QCOMPARE(form->XasList->Count(), 1);
    QCOMPARE(ObjectComboBox()->currentText(), u"bild.png"_s);
    if (warning.isEmpty()) {
        QVERIFY(dialogs->messageBoxes.isEmpty());
        return;
    }
    QCOMPARE(dialogs->messageBoxes.size(), 1);
    QCOMPARE(dialogs->messageBoxes.front().caption, u"Warnung"_s);
    QCOMPARE(dialogs->messageBoxes.front().icon, QMessageBox::Warning);
    // The message names the file with its whole path, while the selection box shows the bare file
    // name.
    QCOMPARE(dialogs->messageBoxes.front().text, warning.arg(file));
}

// The header of the dataset "counts" overwritten: the warning names it before anything else.
void TestMainForm::damagedHdf5FileSaysWhatIsLeftOut()
{
    QByteArray bytes =
        TestSupport::ReadFile(QString::fromStdString(TestSupport::RealData("writer_1_3.h5")));
    // Four bytes are exchanged for four, so everything else in the file keeps its place. The
    // offset belongs to this very file: if the file is written anew, it has to be found again.
    bytes.replace(5672, 4, "\xff\xff\xff\xff");
    const QString file = QString::fromStdString(TestSupport::WriteFile(*dir, u"d.h5"_s, bytes));
    Load(file);
    // Just the first message is compared; others may follow, but the one about the unreadable part
    // has to come before them.
    QVERIFY(!dialogs->messageBoxes.isEmpty());
    QCOMPARE(dialogs->messageBoxes.front().icon, QMessageBox::Warning);
    QCOMPARE(dialogs->messageBoxes.front().text,
             "Teile der HDF5-Datei " + file + " sind nicht lesbar und fehlen: /Scan/data/counts");
}

void TestMainForm::removeShowsFirstEntry()
{
    // Five spectra of the same file look alike, so the settings given below serve as marks: Negate
    // on index 0 and Ln on index 3.
    for (int i = 0; i < 5; ++i)
        Load(threeColumns);
    form->XasList->Xas(0).Set(&TSpectrumSettings::Negate, true);
    form->XasList->Xas(3).Set(&TSpectrumSettings::Ln, true);
    Pick(*form, 2);
    // This change exists in the panel alone. It belongs to the spectrum being removed and must not
    // be stored in whichever spectrum is shown next; the loop at the end checks that none of them
    // is selected.
    CheckBox("PlotChkBox")->setChecked(true); // shown settings of the removed spectrum

    Run(Command("EntfernenMenu"));
    QCOMPARE(form->XasList->Count(), 4);
    QCOMPARE(ObjectComboBox()->count(), 4);
    QCOMPARE(ObjectComboBox()->currentIndex(), 0);
    QCOMPARE(form->ShownIndex, 0);
    QVERIFY(CheckBox("NegateChkBox")->isChecked());
    QVERIFY(!CheckBox("PlotChkBox")->isChecked());
    // Index 3 became 2 when index 2 was removed.
    QVERIFY(form->XasList->Xas(2).Settings().Ln); // the former fourth spectrum moved up
    for (int i = 0; i < 4; ++i)
        QVERIFY(!form->XasList->Xas(i).Selected());
}

void TestMainForm::removeOnlyEntryResetsAndEmptyListRaises()
{
    Load(threeColumns);
    CheckBox("LnChkBox")->setChecked(true);
    Run(Command("EntfernenMenu"));
    QCOMPARE(form->XasList->Count(), 0);
    QCOMPARE(ObjectComboBox()->count(), 0);
    QVERIFY(!CheckBox("LnChkBox")->isChecked());
    QCOMPARE(form->Columns->Count(), 0);

    // With an empty list the command reports an index error and leaves the panel as it is, so the
    // number typed here is still there afterwards.
    Edit("PreAEdit")->setText(u"3"_s);
    Run(Command("EntfernenMenu"));
    QCOMPARE(dialogs->messageBoxes.size(), 1);
    QCOMPARE(dialogs->messageBoxes.front().text, u"Listenindex überschreitet das Maximum (-1)"_s);
    QCOMPARE(Edit("PreAEdit")->text(), u"3"_s);
}

void TestMainForm::newEmptiesListAndResets()
{
    Load(threeColumns);
    Load(twelveColumns);
    CheckBox("PlotPostChkBox")->setChecked(true);
    Edit("ShiftEdit")->setText(u"4"_s);
    Run(Command("NeuMenu"));
    QCOMPARE(form->XasList->Count(), 0);
    QCOMPARE(ObjectComboBox()->count(), 0);
    QCOMPARE(ObjectComboBox()->currentIndex(), -1);
    QCOMPARE(Checks(*form), u"0000"_s);
    QCOMPARE(Edit("ShiftEdit")->text(), u"0"_s);
    QCOMPARE(form->Columns->Count(), 0);
    QCOMPARE(GroupBox("ValueGroupBox")->width(), 196);
    QVERIFY(dialogs->messageBoxes.isEmpty());
}

void TestMainForm::saveStoresControlsEvenWhenCancelled()
{
    Load(threeColumns);
    CheckBox("PlotChkBox")->setChecked(true);
    Edit("PostBEdit")->setText(u"7200"_s);
    // No file name is queued, so the dialog counts as cancelled. The controls are stored before it
    // opens, which is why the settings below are in the spectrum although no file was written.
    Run(Command("SpeichernMenu"));
    QCOMPARE(dialogs->saveDialogs.size(), 1);
    const TFakeDialogs::FileDialogCall &call = dialogs->saveDialogs.front();
    QCOMPARE(call.title, u"Projekt speichern..."_s);
    QCOMPARE(call.filter, u"Ondulis-Projekt (*.xas)|*.xas|Alle Dateien (*.*)|*.*"_s);
    QCOMPARE(call.defaultSuffix, u"xas"_s);
    QVERIFY(call.options.overwritePrompt);
    QVERIFY(form->XasList->Xas(0).Selected());
    QCOMPARE(form->XasList->Xas(0).Settings().NormPostRangeB, 7200.0L);
    QCOMPARE(QDir(dir->path()).entryList({u"*.xas"_s}), QStringList());
}

void TestMainForm::saveWritesProjectThatLoadsBack()
{
    Load(threeColumns);
    form->Columns->Numerator(2)->setChecked(true);
    Edit("PreBEdit")->setText(u"7010.5"_s);
    Load(twelveColumns);
    // Given without a suffix on purpose: the written file has to be called "saved.xas".
    const QString project = dir->filePath(u"saved"_s);
    dialogs->saveFileNames.push_back(project);
    Run(Command("SpeichernMenu"));
    QVERIFY(QFile::exists(project + u".xas"_s));

    // Empties the window before loading, so that what is compared below can come from the file
    // alone.
    Run(Command("NeuMenu"));
    dialogs->openFileNames.push_back(project + u".xas"_s);
    Run(Command("LadenMenu"));
    QCOMPARE(dialogs->openDialogs.last().title, u"Projekt laden..."_s);
    QCOMPARE(dialogs->openDialogs.last().filter,
             u"Ondulis-Projekt (*.xas)|*.xas|Alle Dateien (*.*)|*.*"_s);
    QCOMPARE(ObjectComboBox()->count(), 2);
    QCOMPARE(ObjectComboBox()->itemText(1), u"twelve.txt"_s);
    // The second spectrum was shown when the project was saved; after loading, the first one is
    // shown.
    QCOMPARE(ObjectComboBox()->currentIndex(), 0);
    QCOMPARE(form->ShownIndex, 0);
    QVERIFY(form->Columns->Numerator(2)->isChecked());
    QCOMPARE(Edit("PreBEdit")->text(), u"7010.5"_s);
    QVERIFY(dialogs->messageBoxes.isEmpty());
}

// "Speichern" asks only for a project without a file; "Speichern unter..." proposes the
// project's own file and makes the chosen one the project's file.
void TestMainForm::saveWritesToTheProjectsOwnFile()
{
    Load(threeColumns);
    const QString first = dir->filePath(u"first.xas"_s);
    dialogs->saveFileNames.push_back(first);
    Run(Command("SpeichernMenu"));
    // The project has no file yet, so the plain save command has to ask, and there is no name to
    // propose.
    QCOMPARE(dialogs->saveDialogs.size(), 1);
    QCOMPARE(dialogs->saveDialogs.last().initialFile, QString());

    Edit("PreAEdit")->setText(u"7005"_s);
    Run(Command("SpeichernMenu"));
    QCOMPARE(dialogs->saveDialogs.size(), 1);
    // The line end is part of the text searched for, so that a longer number beginning with 7005
    // would not match.
    QVERIFY(TestSupport::ReadFile(first).contains("NormPreRangeA=7005\r\n"));

    Run(Command("SpeichernUnterMenu")); // cancelled
    QCOMPARE(dialogs->saveDialogs.size(), 2);
    QCOMPARE(dialogs->saveDialogs.last().title, u"Projekt speichern..."_s);
    // The dialog starts with the project's own file, and cancelling leaves that file in place as
    // the project's file.
    QCOMPARE(dialogs->saveDialogs.last().initialFile, first);
    QCOMPARE(form->ProjectFileName, FilePath(first));

    const QString second = dir->filePath(u"second.xas"_s);
    dialogs->saveFileNames.push_back(second);
    Run(Command("SpeichernUnterMenu"));
    // Changed after saving under the second name. The next plain save must go to the second file
    // without a dialog, while the first keeps its 7005.
    Edit("PreAEdit")->setText(u"7010"_s);
    Run(Command("SpeichernMenu"));
    QCOMPARE(dialogs->saveDialogs.size(), 3);
    QVERIFY(TestSupport::ReadFile(second).contains("NormPreRangeA=7010\r\n"));
    QVERIFY(TestSupport::ReadFile(first).contains("NormPreRangeA=7005\r\n"));
    QVERIFY(dialogs->messageBoxes.isEmpty());

    // A loaded project saves to the file it came from.
    Run(Command("NeuMenu"));
    dialogs->openFileNames.push_back(first);
    Run(Command("LadenMenu"));
    Edit("PreAEdit")->setText(u"7020"_s);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // Saves with the shortcut this time; the number of save dialogs stays at 3 because loading has
    // tied the project to its file.
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(dialogs->saveDialogs.size(), 3);
    QVERIFY(TestSupport::ReadFile(first).contains("NormPreRangeA=7020\r\n"));
}

// The next dialog opens in the folder of a file that was opened or written, never in that of
// a name that failed.
void TestMainForm::dialogFolderFollowsOnlyFilesThatWereUsed()
{
    Load(threeColumns);
    // The folder "missing" does not exist, so writing fails after a name was chosen. The project
    // must still be without a file afterwards, or the next save would go to the failed name
    // without asking.
    const QString unwritable = dir->filePath(u"missing/project.xas"_s);
    dialogs->saveFileNames.push_back(unwritable);
    Run(Command("SpeichernMenu"));
    QCOMPARE(dialogs->messageBoxes.size(), 1);
    QVERIFY(form->ProjectFileName.empty());
    dialogs->openFileNames.push_back(dir->filePath(u"missing.txt"_s));
    Run(Command("MessLadenMenu"));
    QCOMPARE(dialogs->messageBoxes.size(), 2);
    const QString project = dir->filePath(u"kept.xas"_s);
    dialogs->saveFileNames.push_back(project);
    Run(Command("SpeichernMenu"));
    Run(Command("NeuMenu"));
    dialogs->openFileNames.push_back(project);
    Run(Command("LadenMenu"));
    // Three entries for five chosen names: the loaded measurement, the saved project and the
    // loaded project. The two names that failed do not appear.
    QCOMPARE(dialogs->usedFiles, QStringList({threeColumns, project, project}));
}

void TestMainForm::projectLoadShowsFirstSpectrumCorrected()
{
    // Subtracting the line and drawing it exclude each other, but this project asks for both,
    // "1010" in the order of Checks. It is shown as "0010": drawing wins.
    const QString project =
        WriteProject("[0]\r\nFileName=" + QFile::encodeName(threeColumns) +
                     "\r\nNormPre=1\r\nPlotNormPre=1\r\nNormPreRangeA=7005\r\n");
    form->LoadProject(QFile::encodeName(project).toStdString());
    QCOMPARE(form->ShownIndex, 0);
    QCOMPARE(Checks(*form), u"0010"_s);
    QCOMPARE(Edit("PreAEdit")->text(), u"7005"_s);
    // Read corrected, as the command-line tool reads it: what is shown is what is stored.
    QVERIFY(!form->XasList->Xas(0).Settings().NormPre);

    Run(Command("PlotMenu")); // nothing selected: the plot refuses, the controls are stored first
    QCOMPARE(dialogs->messageBoxes.size(), 1);
    QVERIFY(!form->XasList->Xas(0).Settings().NormPre);
    QVERIFY(form->XasList->Xas(0).Settings().PlotNormPre);
}

void TestMainForm::projectWithoutFirstSectionKeepsPanel()
{
    Load(threeColumns);
    CheckBox("LnChkBox")->setChecked(true);
    Edit("PreAEdit")->setText(u"9"_s);
    // The sections start at 1, so there is no section 0 and the project counts as empty. The list
    // and the selection are emptied, but with no spectrum to show, the panel keeps its settings
    // and its three columns.
    const QString project =
        WriteProject("[1]\r\nFileName=" + QFile::encodeName(threeColumns) + "\r\n");
    dialogs->openFileNames.push_back(project);
    Run(Command("LadenMenu"));
    QCOMPARE(form->XasList->Count(), 0);
    QCOMPARE(ObjectComboBox()->count(), 0);
    QCOMPARE(form->ShownIndex, -1);
    QVERIFY(CheckBox("LnChkBox")->isChecked());
    QCOMPARE(Edit("PreAEdit")->text(), u"9"_s);
    QCOMPARE(form->Columns->Count(), 3);
}

// A project that cannot be read whole leaves the open one in the list, the box and the panel.
void TestMainForm::failedProjectLoadKeepsTheOpenProject()
{
    // The same file twice, with the second entry shown: a window that fell back to the first entry
    // would be noticed by its index, and one that took over the new project by its number of
    // columns.
    Load(twelveColumns);
    Load(twelveColumns);
    Pick(*form, 1);
    CheckBox("LnChkBox")->setChecked(true);
    const QString gone = dir->filePath(u"gone.txt"_s);
    // The first section can be read and asks for negation; the second names a missing file. If the
    // project were taken over piece by piece, three columns and a checked NegateChkBox would be
    // left behind.
    const QString project =
        WriteProject("[0]\r\nFileName=" + QFile::encodeName(threeColumns) +
                     "\r\nnegate=1\r\n[1]\r\nFileName=" + QFile::encodeName(gone) + "\r\n");
    dialogs->openFileNames.push_back(project);
    Run(Command("LadenMenu"));
    QCOMPARE(dialogs->messageBoxes.size(), 1);
    QCOMPARE(dialogs->messageBoxes.front().text, u"Datei nicht gefunden.\n"_s + gone);
    QCOMPARE(form->XasList->Count(), 2);
    QCOMPARE(ObjectComboBox()->count(), 2);
    QCOMPARE(ObjectComboBox()->currentIndex(), 1);
    QCOMPARE(form->ShownIndex, 1);
    QCOMPARE(form->Columns->Count(), 12);
    QVERIFY(!CheckBox("NegateChkBox")->isChecked() && CheckBox("LnChkBox")->isChecked());
    QVERIFY(form->ProjectFileName.empty());
}

void TestMainForm::unsavedChangesAreAskedFor_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("ownFile"); // the project was saved before
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<bool>("saved");

    // An empty command name stands for closing the window itself, which has no menu entry to run.
    const QList<std::pair<QString, QString>> commands{{u"new"_s, u"NeuMenu"_s},
                                                      {u"load project"_s, u"LadenMenu"_s},
                                                      {u"quit"_s, u"CloseMenu"_s},
                                                      {u"close window"_s, QString()}};
    // Each way of giving up the project gets the same five rows: save to its own file, save under
    // a new name, go on without saving, stay, and the mixed case of the last row.
    for (const auto &[label, command] : commands) {
        QTest::addRow("%s, Ja", qPrintable(label))
            << command << true << int(QMessageBox::Yes) << true << true;
        QTest::addRow("%s, Ja, no file yet", qPrintable(label))
            << command << false << int(QMessageBox::Yes) << true << true;
        QTest::addRow("%s, Nein", qPrintable(label))
            << command << true << int(QMessageBox::No) << true << false;
        QTest::addRow("%s, Abbrechen", qPrintable(label))
            << command << true << int(QMessageBox::Cancel) << false << false;
        // Cancelling the file dialog after answering "Ja" counts as staying, since going on would
        // lose the changes the user wanted to keep.
        QTest::addRow("%s, Ja, no file yet, save cancelled", qPrintable(label))
            << command << false << int(QMessageBox::Yes) << false << false;
    }
}

// A setting changed in the panel only is a change too; "Ja" saves as "Speichern" does: to the
// project's own file, asking for a name only when it has none.
void TestMainForm::unsavedChangesAreAskedFor()
{
    QFETCH(QString, command);
    QFETCH(bool, ownFile);
    QFETCH(int, answer);
    QFETCH(bool, goesOn);
    QFETCH(bool, saved);
    const QString target = dir->filePath(u"kept.xas"_s);
    const QString other =
        WriteProject("[0]\r\nFileName=" + QFile::encodeName(twelveColumns) + "\r\n");
    Load(threeColumns);
    // Saved before the change below, so that the field edited afterwards is the one thing not yet
    // in the file.
    if (ownFile) {
        dialogs->saveFileNames.push_back(target);
        Run(Command("SpeichernUnterMenu"));
    }
    // Saving above may already have opened a dialog; the count taken here separates it from the
    // ones that the question leads to.
    const qsizetype saveDialogs = dialogs->saveDialogs.size();
    Edit("PreAEdit")->setText(u"7005"_s);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    dialogs->answers.push_back(QMessageBox::StandardButton(answer));
    // A name is queued when the row expects a dialog to be answered. In the row with the cancelled
    // save nothing is queued, and the dialog then counts as cancelled.
    if (saved && !ownFile)
        dialogs->saveFileNames.push_back(target);
    // Queued in every row; the commands that open no project leave it unused.
    dialogs->openFileNames.push_back(other);
    if (command.isEmpty())
        form->close();
    else
        Run(form->findChild<QAction *>(command));

    QCOMPARE(dialogs->questions.size(), 1);
    QCOMPARE(dialogs->questions.front().caption, u"Ondulis"_s);
    QCOMPARE(dialogs->questions.front().text, u"Änderungen am Projekt speichern?"_s);
    // When nothing is to be saved, a file written earlier must still have its old content without
    // this line.
    QCOMPARE(TestSupport::ReadFile(target).contains("NormPreRangeA=7005\r\n"), saved);
    // A dialog is expected in one case alone: the answer is "Ja" and the project has no file of
    // its own.
    const bool asked = answer == QMessageBox::Yes && !ownFile;
    QCOMPARE(dialogs->saveDialogs.size(), saveDialogs + (asked ? 1 : 0));
    const bool closing = command.isEmpty() || command == u"CloseMenu"_s;
    // What going on means depends on the command: the window is hidden, the list is empty, or the
    // first entry is that of the other project. In the rows that stay, the window is visible or
    // the first spectrum is still there.
    if (closing)
        QCOMPARE(form->isVisible(), !goesOn);
    else if (command == u"NeuMenu"_s)
        QCOMPARE(form->XasList->Count(), goesOn ? 0 : 1);
    else
        QCOMPARE(ObjectComboBox()->currentText(), goesOn ? u"twelve.txt"_s : u"three.txt"_s);
    QVERIFY(dialogs->messageBoxes.isEmpty());
}

void TestMainForm::unchangedProjectIsNotAskedFor()
{
    Load(threeColumns);
    Edit("PreAEdit")->setText(u"7005"_s);
    Edit("PreAEdit")->setText(u"0"_s); // changed back
    Run(Command("PlotMenu"));          // the fits change no setting
    Load(twelveColumns);
    Run(Command("EntfernenMenu")); // the list is as it was
    Run(Command("EntfernenMenu"));
    Run(Command("NeuMenu"));
    // Written in ways the program may not repeat: 0.1 has no exact binary form, and the range
    // limit uses a comma and eleven decimals. Reading such numbers must not count as a change of
    // the project.
    const QString project = WriteProject("[0]\r\nFileName=" + QFile::encodeName(threeColumns) +
                                         "\r\nShift=0.1\r\nNormPreRangeA=7080,12345678901\r\n");
    dialogs->openFileNames.push_back(project);
    Run(Command("LadenMenu"));
    Run(Command("NeuMenu"));
    QVERIFY(dialogs->questions.isEmpty());
    QCOMPARE(form->XasList->Count(), 0);
}

void TestMainForm::askingForChangesChangesNothing_data()
{
    QTest::addColumn<QString>("shift");
    QTest::newRow("all numbers") << u"0"_s;
    // The shift is the last of the five fields in the order in which they are listed here, so the
    // failure comes after earlier controls have been read.
    QTest::newRow("a later field no number") << u"x"_s;
}

// The question is put while the spectrum may still be shown with settings the user then drops.
void TestMainForm::askingForChangesChangesNothing()
{
    QFETCH(QString, shift);
    Load(threeColumns);
    // A copy and not a reference, because the comparison at the end needs the settings as they
    // were before the panel was changed.
    const TSpectrumSettings shown = form->XasList->Xas(0).Settings();
    Edit("PreAEdit")->setText(u"7005"_s);
    CheckBox("LnChkBox")->setChecked(!CheckBox("LnChkBox")->isChecked());
    Edit("ShiftEdit")->setText(shift);
    // Has to say yes without raising an error even when a field holds no number. Whatever it does
    // to find out, the spectrum must have its former settings again afterwards.
    QVERIFY(form->ProjectModified());
    QVERIFY(form->XasList->Xas(0).Settings() == shown);
}

void TestMainForm::saveIntoAnotherFolderKeepsMeasurementsReachable_data()
{
    QTest::addColumn<QString>("savedAs");
    QTest::addColumn<QByteArray>("written");
    // The project moves from project/ to other/, so the name needs one step up and one down. The
    // next two rows save one level higher and in the same folder.
    QTest::newRow("sibling folder") << u"other/copy.xas"_s << QByteArray("../project/beside.txt");
    QTest::newRow("parent folder") << u"copy.xas"_s << QByteArray("project/beside.txt");
    QTest::newRow("same folder") << u"project/copy.xas"_s << QByteArray("beside.txt");
}

// The project and its measurement lie in project/; the program runs elsewhere.
void TestMainForm::saveIntoAnotherFolderKeepsMeasurementsReachable()
{
    QFETCH(QString, savedAs);
    QFETCH(QByteArray, written);
    QVERIFY(QDir(dir->path()).mkpath(u"project"_s) && QDir(dir->path()).mkpath(u"other"_s));
    WriteMeasurement(*dir, u"project/beside.txt"_s, {u"E eV"_s, u"I0 counts"_s});
    // This one is named by its whole path and must be saved unchanged, since such a path does not
    // depend on the project's folder. It has no rows, yet loading it with a project brings up no
    // message box, as checked below.
    const std::string absolute = TestSupport::WriteFile(*dir, u"absolute.txt"_s, "%d\n");
    dialogs->openFileNames.push_back(QString::fromStdString(TestSupport::WriteFile(
        *dir, u"project/example.xas"_s,
        "[0]\r\nFileName=beside.txt\r\n[1]\r\nFileName=" + QByteArray::fromStdString(absolute) +
            "\r\n")));
    Run(Command("LadenMenu"));

    dialogs->saveFileNames.push_back(dir->filePath(savedAs));
    Run(Command("SpeichernUnterMenu"));
    const QByteArray text = TestSupport::ReadFile(dir->filePath(savedAs));
    // The relative name has to be rewritten as seen from the folder of the new project file.
    QVERIFY(text.startsWith("[0]\r\nFileName=" + written + "\r\n"));
    QVERIFY(text.contains("[1]\r\nFileName=" + QByteArray::fromStdString(absolute) + "\r\n"));

    // Loading the copy and showing the source proves that the rewritten name really leads to the
    // file, which the text comparison alone would not.
    Run(Command("NeuMenu"));
    dialogs->openFileNames.push_back(dir->filePath(savedAs));
    Run(Command("LadenMenu"));
    Run(Command("MessSourceMenu"));
    QVERIFY(dialogs->messageBoxes.isEmpty());
    QCOMPARE(form->XasList->Count(), 2);
    QVERIFY(TestSupport::FindControl<QPlainTextEdit>(*form->SourceForm, "Memo")
                ->toPlainText()
                .startsWith(u"%c\ntest spectrum\n"_s));
    // The project was saved right before "Neu", so there was nothing to ask about.
    QVERIFY(dialogs->questions.isEmpty());
}

void TestMainForm::tableBeyondMemoryChangesNothing_data()
{
    QTest::addColumn<QByteArray>("measurement");
    QTest::addColumn<qulonglong>("memory"); // 0: the machine's own

    // This row is added only where the table exceeds the machine's real memory. With more memory
    // the load would not be refused for that reason.
    if (PhysicalMemory::Bytes() <= TestSupport::OversizedTableBytes)
        QTest::newRow("1.4 MB file asking 200 GB") << TestSupport::OversizedTableText() << 0ULL;
    // 1000 lines of four values are 4000 numbers, which have to be refused when 32768 bytes of
    // memory are pretended. This row does not depend on the machine.
    QList<QByteArray> rows;
    for (int i = 0; i < 1000; ++i)
        rows << "7000 1 2 3";
    QTest::newRow("beyond the pretended memory") << TestSupport::SpectrumText(4, rows) << 32768ULL;
}

// Neither "Messdaten" / "Laden..." nor a project load gives up anything for a measurement that
// cannot fit: the open project stays in the list, the box and the controls.
void TestMainForm::tableBeyondMemoryChangesNothing()
{
    QFETCH(QByteArray, measurement);
    QFETCH(qulonglong, memory);
    // The variable must have a name: a temporary would be gone at the end of the line, and the
    // pretended memory with it. The small files loaded next are read under the same limit and must
    // still fit.
    const TestSupport::PretendedMemory pretended(memory);
    Load(threeColumns);
    Load(twelveColumns);
    Pick(*form, 0);
    CheckBox("LnChkBox")->setChecked(true);
    Edit("PreAEdit")->setText(u"12"_s);
    // Encoded as the bytes of a file name, since it is also put into the text of the project
    // below.
    const QByteArray big = QFile::encodeName(
        QString::fromStdString(TestSupport::WriteFile(*dir, u"big.txt"_s, measurement)));

    dialogs->openFileNames.push_back(QString::fromLocal8Bit(big));
    Run(Command("MessLadenMenu"));
    // The first section would fit; the second is too large. The whole project has to be refused,
    // not just that spectrum.
    dialogs->openFileNames.push_back(
        WriteProject("[0]\r\nFileName=" + QFile::encodeName(twelveColumns) +
                     "\r\n[1]\r\nFileName=" + big + "\r\n"));
    Run(Command("LadenMenu"));

    // One message for the measurement and one for the project, with the same text.
    QCOMPARE(dialogs->messageBoxes.size(), 2);
    for (const TFakeDialogs::MessageBoxCall &box : dialogs->messageBoxes)
        QCOMPARE(box.text, u"Zu wenig Arbeitsspeicher."_s);
    QCOMPARE(form->XasList->Count(), 2);
    QCOMPARE(ObjectComboBox()->count(), 2);
    QCOMPARE(ObjectComboBox()->currentIndex(), 0);
    QCOMPARE(form->ShownIndex, 0);
    QCOMPARE(form->Columns->Count(), 3);
    QVERIFY(CheckBox("LnChkBox")->isChecked());
    QCOMPARE(Edit("PreAEdit")->text(), u"12"_s);
    QVERIFY(form->ProjectFileName.empty());
}

void TestMainForm::plotStoresControlsAndShowsPlotWindow()
{
    Load(threeColumns);
    CheckBox("PlotChkBox")->setChecked(true);
    form->Columns->Numerator(1)->setChecked(true);
    form->Columns->Denominator(2)->setChecked(true);
    Run(Command("PlotMenu"));
    QVERIFY(dialogs->messageBoxes.isEmpty());
    QCOMPARE(form->XasList->Xas(0).Settings().ZSelected, 0b010);
    // The session gives the window by another type; the cast yields null if there is no window or
    // if it is not a TPlotForm, and the check below catches both.
    auto *plotForm = dynamic_cast<TPlotForm *>(form->PlotSession->PlotForm());
    QVERIFY(plotForm);
    QVERIFY(plotForm->isVisible());
}

void TestMainForm::plotWindowNeverShowsARemovedSpectrum_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("legend"); // empty: the window is hidden
    QTest::newRow("remove, another left") << u"EntfernenMenu"_s << QStringList{u"twelve.txt"_s};
    QTest::newRow("new") << u"NeuMenu"_s << QStringList();
    QTest::newRow("load project") << u"LadenMenu"_s << QStringList{u"three.txt"_s};
    // The project loads a spectrum that is not selected, so there is nothing to plot and the
    // window has to disappear.
    QTest::newRow("load project without selection") << u"LadenMenu"_s << QStringList();
}

void TestMainForm::plotWindowNeverShowsARemovedSpectrum()
{
    QFETCH(QString, command);
    QFETCH(QStringList, legend);
    for (const QString &file : {threeColumns, twelveColumns}) {
        Load(file);
        CheckBox("PlotChkBox")->setChecked(true);
        form->Columns->Numerator(1)->setChecked(true);
    }
    Run(Command("PlotMenu"));
    auto *plotForm = dynamic_cast<TPlotForm *>(form->PlotSession->PlotForm());
    QVERIFY(plotForm && plotForm->isVisible());
    // Shows the first spectrum, so that the remove command takes three.txt and leaves twelve.txt
    // in the legend.
    Pick(*form, 0);
    // The expected legend decides whether the project written below selects its spectrum.
    const QByteArray selected = legend.isEmpty() ? "0" : "1";
    // Queued for each command, though just the project load takes it. ZSelected=2 is bit 1, the
    // second column, so the spectrum has something to plot.
    dialogs->openFileNames.push_back(
        WriteProject("[0]\r\nFileName=" + QFile::encodeName(threeColumns) +
                     "\r\nSelected=" + selected + "\r\nZSelected=2\r\n"));

    Run(form->findChild<QAction *>(command));

    QVERIFY(dialogs->messageBoxes.isEmpty());
    // No new plot command is given: removing, emptying or loading has to bring the open window up
    // to date by itself.
    QCOMPARE(plotForm->isVisible(), !legend.isEmpty());
    if (legend.isEmpty())
        return;
    const QAbstractItemModel *list = plotForm->findChild<QListView *>(u"ListView"_s)->model();
    QStringList shown;
    for (int i = 0; i < list->rowCount(); ++i)
        shown << list->index(i, 0).data().toString();
    QCOMPARE(shown, legend);
}

void TestMainForm::sourceViewerWithoutSelectionRaises()
{
    Run(Command("MessSourceMenu"));
    QCOMPARE(dialogs->messageBoxes.size(), 1);
    QCOMPARE(dialogs->messageBoxes.front().text, u"Listenindex überschreitet das Maximum (-1)"_s);
    // The viewer window exists after the failed command but must not have been shown.
    QVERIFY(form->SourceForm);
    QVERIFY(!form->SourceForm->isVisible());
}

// A project names its measurements beside it; it loads, shows its sources and is saved with
// the names as written, whatever folder the program runs in.
void TestMainForm::projectOpensFromAnyFolder()
{
    QVERIFY(QDir(dir->path()).mkpath(u"project"_s));
    WriteMeasurement(*dir, u"project/beside.txt"_s, {u"E eV"_s, u"I0 counts"_s});
    const QString project = QString::fromStdString(TestSupport::WriteFile(
        *dir, u"project/example.xas"_s, "[0]\r\nFileName=beside.txt\r\nSelected=1\r\n"));
    // Guards the test itself: a file of this name in the current folder would let a wrong search
    // for the measurement succeed.
    QVERIFY(!QFile::exists(u"beside.txt"_s)); // not in the current folder

    dialogs->openFileNames.push_back(project);
    Run(Command("LadenMenu"));
    QVERIFY(dialogs->messageBoxes.isEmpty());
    QCOMPARE(ObjectComboBox()->currentText(), u"beside.txt"_s);
    QVERIFY(CheckBox("PlotChkBox")->isChecked());

    Run(Command("MessSourceMenu"));
    QVERIFY(dialogs->messageBoxes.isEmpty());
    QVERIFY(TestSupport::FindControl<QPlainTextEdit>(*form->SourceForm, "Memo")
                ->toPlainText()
                .startsWith(u"%c\ntest spectrum\n"_s));

    // Saved into the same folder, so the name in the copy has to be the bare "beside.txt" of the
    // original and not a whole path.
    dialogs->saveFileNames.push_back(dir->filePath(u"project/copy.xas"_s));
    Run(Command("SpeichernUnterMenu"));
    QVERIFY(TestSupport::ReadFile(dir->filePath(u"project/copy.xas"_s))
                .startsWith("[0]\r\nFileName=beside.txt\r\n"));
}

// A scan's name keeps its file name's start and its key in the box and the legend; the tool
// tips give the whole name and the file's whole path, a relative one found beside the project.
void TestMainForm::longNamesShowWholeOrShortenedInTheMiddle()
{
    QVERIFY(QDir(dir->path()).mkpath(u"project"_s));
    // Two scans in one file, so the file name alone does not identify a spectrum. The project
    // picks one with Scan=2.1, and that key is appended to the name.
    const QByteArray spec = "#S 1 a\n#L E  I\n1 2\n2 3\n#S 2 b\n#L E  I\n1 2\n2 4\n";
    TestSupport::WriteFile(*dir, u"project/a_rather_long_measurement_name.dat"_s, spec);
    const QString project = QString::fromStdString(TestSupport::WriteFile(
        *dir, u"project/p.xas"_s,
        "[0]\r\nFileName=a_rather_long_measurement_name.dat\r\nScan=2.1\r\nSelected=1\r\n"
        "ZSelected=2\r\n"));
    form->LoadProject(FilePath(project));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    const QString name = u"a_rather_long_measurement_name.dat 2.1"_s;
    const QString tip =
        name + u'\n' +
        QDir::cleanPath(dir->filePath(u"project/a_rather_long_measurement_name.dat"_s));
    auto *box = qobject_cast<TNameComboBox *>(ObjectComboBox());
    QVERIFY(box);
    QCOMPARE(box->currentText(), name);
    // currentText() is the whole name; this is the text as the box displays it, cut in the middle
    // so that the beginning and the scan's key both stay readable.
    const QString shown = box->ShownText();
    QVERIFY2(shown.startsWith(u"a_r"_s) && shown.endsWith(u"2.1"_s) && shown.contains(u'…'),
             qPrintable(shown));
    QCOMPARE(box->toolTip(), tip);
    // The open list has to be at least as wide as its longest entry, even though the box itself is
    // narrower.
    box->showPopup();
    QVERIFY(box->view()->width() >= box->view()->sizeHintForColumn(0));
    box->hidePopup();

    Run(Command("PlotMenu"));
    QVERIFY(dialogs->messageBoxes.isEmpty());
    // Without a plot window the pointer is null, and the check below fails instead of the lookup
    // crashing.
    auto *legend = form->PlotSession->PlotForm()
                       ? dynamic_cast<TPlotForm *>(form->PlotSession->PlotForm())
                             ->findChild<QListView *>(u"ListView"_s)
                       : nullptr;
    QVERIFY(legend);
    const QModelIndex entry = legend->model()->index(0, 0);
    QCOMPARE(entry.data().toString(), name);
    QCOMPARE(entry.data(Qt::ToolTipRole).toString(), tip);
    QCOMPARE(legend->textElideMode(), Qt::ElideMiddle);
    // The right edge of the entry lies inside the visible area, so reading it needs no horizontal
    // scrolling.
    QVERIFY(legend->visualRect(entry).right() < legend->viewport()->width());
}

void TestMainForm::eightBitTextIsDecodedOneWay_data()
{
    QTest::addColumn<QByteArray>("umlaut");
    QTest::newRow("Windows-1252") << QByteArray("\xE4");
    QTest::newRow("UTF-8") << QByteArray("\xC3\xA4");
}

// Column descriptions and file names read as the source viewer reads the file.
void TestMainForm::eightBitTextIsDecodedOneWay()
{
    QFETCH(QByteArray, umlaut);
    const QByteArray name = "Z" + umlaut + "hlung.txt";
    // Put together from bytes: in the first row the name is no valid UTF-8, and a detour over
    // QString would change it.
    const QByteArray path = QFile::encodeName(dir->path()) + '/' + name;
    QFile file;
    // Opened with the system call, which takes the bytes of the name as they are.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Qt cannot name the file when it is not UTF-8, so the folder's cleanup would miss it.
    const auto removeFile = qScopeGuard([&] { ::unlink(path.constData()); });
    // With AutoCloseHandle the QFile owns the descriptor and closes it. A failed check returns at
    // this point, and the guard created before still removes the file.
    QVERIFY(fd >= 0 && file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    file.write("%d\r\nCol 1 E eV\r\nCol 2 I0 Z" + umlaut + "hlrate\r\n#\r\n7000 1\r\n7010 2\r\n");
    file.close();
    // The raw bytes of the path go into the project, so reading the project has to cope with the
    // same two encodings as reading the measurement.
    const QString project =
        WriteProject("[0]\r\nFileName=" + path + "\r\nSelected=1\r\nZSelected=2\r\n");

    form->LoadProject(QFile::encodeName(project).toStdString());
    QCOMPARE(ObjectComboBox()->currentText(), u"Zählung.txt"_s);
    // The description comes from inside the file and the name above from the file system; both
    // have to show the same umlaut in either row.
    QCOMPARE(form->Columns->Numerator(1)->toolTip(), u"I0 (Zählrate)"_s);
    Run(Command("MessSourceMenu"));
    QVERIFY(TestSupport::FindControl<QPlainTextEdit>(*form->SourceForm, "Memo")
                ->toPlainText()
                .contains(u"Col 2 I0 Zählrate\n"_s));
    Run(Command("PlotMenu"));
    QVERIFY(dialogs->messageBoxes.isEmpty());
    const auto *plotForm = dynamic_cast<TPlotForm *>(form->PlotSession->PlotForm());
    QVERIFY(plotForm);
    const QModelIndex legend =
        plotForm->findChild<QListView *>(u"ListView"_s)->model()->index(0, 0);
    QCOMPARE(legend.data().toString(), u"Zählung.txt"_s);
    // The whole name and the file as the project names it, cut in the list as they may be.
    const QString tip = legend.data(Qt::ToolTipRole).toString();
    QVERIFY(tip.startsWith(u"Zählung.txt\n"_s + dir->path()) && tip.endsWith(u"/Zählung.txt"_s));
}

void TestMainForm::helpCommands()
{
    // Beside the test program there is no manual.
    Run(Command("BedienungMenu"));
    QCOMPARE(dialogs->messageBoxes.size(), 1);
    QCOMPARE(dialogs->messageBoxes.front().caption, u"Fehler"_s);
    QCOMPARE(dialogs->messageBoxes.front().text, u"Die Datei \""_s +
                                                     QCoreApplication::applicationDirPath() +
                                                     u"/Ondulis.pdf\" wurde nicht gefunden."_s);

    // A click on the picture shows the about box, as "Info..." does.
    form->show();
    QString caption;
    QString memo;
    // The open about box would hold up this function until it is closed, so the timer, which goes
    // on firing in the box's own event loop, has to read and close it.
    QTimer closer; // the about box is modal
    connect(&closer, &QTimer::timeout, [&] {
        // The cast gives null while no about box is open, and such a tick does nothing; the next
        // one tries again after 10 milliseconds.
        if (auto *about = qobject_cast<TAboutForm *>(QApplication::activeModalWidget())) {
            caption = about->windowTitle();
            memo = TestSupport::FindControl<QPlainTextEdit>(*about, "Memo")->toPlainText();
            about->close();
        }
    });
    closer.start(10);
    QTest::mouseClick(Find<QLabel>("Image"), Qt::LeftButton);
    // Delivers whatever the click has posted. The texts were copied before the box was closed, so
    // they can be compared now.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(caption, u"Info zu Ondulis..."_s);
    QVERIFY(memo.startsWith(u"Plotter zum Auswerten von XAS-Messdaten.\n"_s));
}

// Each row gives a key press with the text it carries, the text expected in the field and the
// number of beeps. A beep marks a key that the field refuses.
void TestMainForm::keyFilter_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QChar>("separator");

    // The field holds "12" with the cursor at its end.
    QTest::newRow("digit") << int(Qt::Key_7) << 0 << u"7"_s << u"127"_s << 0 << QChar(u',');
    QTest::newRow("comma") << int(Qt::Key_Comma) << 0 << u","_s << u"12,"_s << 0 << QChar(u',');
    QTest::newRow("period under English settings")
        << int(Qt::Key_Period) << 0 << u"."_s << u"12."_s << 0 << QChar(u'.');
    // Both separators are accepted under either setting and stay in the field as typed; how they
    // are read is the matter of eitherSeparatorIsTheDecimalPoint.
    QTest::newRow("comma under English settings")
        << int(Qt::Key_Comma) << 0 << u","_s << u"12,"_s << 0 << QChar(u'.');
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << u"\b"_s << u"1"_s << 0
                               << QChar(u',');
    QTest::newRow("keypad digit") << int(Qt::Key_3) << int(Qt::KeypadModifier) << u"3"_s << u"123"_s
                                  << 0 << QChar(u',');
    QTest::newRow("minus") << int(Qt::Key_Minus) << 0 << u"-"_s << u"12"_s << 1 << QChar(u',');
    QTest::newRow("period") << int(Qt::Key_Period) << 0 << u"."_s << u"12."_s << 0 << QChar(u',');
    QTest::newRow("letter") << int(Qt::Key_E) << 0 << u"e"_s << u"12"_s << 1 << QChar(u',');
    QTest::newRow("blank") << int(Qt::Key_Space) << 0 << u" "_s << u"12"_s << 1 << QChar(u',');
    QTest::newRow("enter") << int(Qt::Key_Return) << 0 << u"\r"_s << u"12"_s << 1 << QChar(u',');
    // The clipboard holds "99", so a paste that went through would give "1299" instead of "12".
    QTest::newRow("ctrl+v") << int(Qt::Key_V) << int(Qt::ControlModifier) << u"\x16"_s << u"12"_s
                            << 1 << QChar(u',');
    QTest::newRow("left arrow") << int(Qt::Key_Left) << 0 << QString() << u"12"_s << 0
                                << QChar(u',');
    // At the end of the text there is nothing to delete, but the key is not refused: no beep,
    // although it carries a control character as its text.
    QTest::newRow("delete") << int(Qt::Key_Delete) << 0 << u"\x7f"_s << u"12"_s << 0 << QChar(u',');
    // Home alone changes nothing visible, so the test presses Delete afterwards: "12" becomes "2"
    // only if the cursor really moved to the front.
    QTest::newRow("home then delete")
        << int(Qt::Key_Home) << 0 << QString() << u"2"_s << 0 << QChar(u',');
}

void TestMainForm::keyFilter()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, result);
    QFETCH(int, beeps);
    QFETCH(QChar, separator);
    NumberText::SetDecimalSeparator(separator.toLatin1());

    QGuiApplication::clipboard()->setText(u"99"_s);
    for (QLineEdit *field : NumberFields(*form)) {
        // setText() puts the cursor at the end, where the data rows expect it.
        field->setText(u"12"_s);
        // Built by hand so that the event carries exactly the text of the row, control characters
        // included.
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        QApplication::sendEvent(field, &press);
        if (key == Qt::Key_Home)
            QTest::keyClick(field, Qt::Key_Delete);
        QCOMPARE(field->text(), result);
    }
    // The key is sent to each of the five fields, so a refused key beeps five times in all.
    QCOMPARE(dialogs->beeps, 5 * beeps);
}

void TestMainForm::markerFollowsTyping()
{
    // Set before typing, because the number is read anew after each key.
    NumberText::SetDecimalSeparator(',');
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    Edit("PreAEdit")->setFocus();
    Edit("PreAEdit")->clear();
    // An empty field is no number, so there is no energy at which the marker could stand.
    QVERIFY(!form->PlotSession->PlotState().MarkerVisible);

    // One energy per typed character. After the fifth, the field holds "7112,", which already
    // counts as 7112, so the marker stays where it was until the 5 follows.
    const QList<long double> expected{7, 71, 711, 7112, 7112, 7112.5L};
    const QString typed = u"7112,5"_s;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        QTest::keyClicks(Edit("PreAEdit"), typed.mid(i, 1));
        QVERIFY(form->PlotSession->PlotState().MarkerVisible);
        QCOMPARE(form->PlotSession->PlotState().MarkerEnergy, expected[i]);
    }
    // A second separator makes the text no number: the marker disappears, but without a beep or a
    // message while the field is still being edited.
    Edit("PreAEdit")->setText(u"7112,5,"_s);
    QVERIFY(!form->PlotSession->PlotState().MarkerVisible);
    QCOMPARE(dialogs->beeps, 0);
}

void TestMainForm::eitherSeparatorIsTheDecimalPoint_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("typed");

    QTest::newRow("comma under German settings") << QChar(u',') << u"7112,5"_s;
    QTest::newRow("period under German settings") << QChar(u',') << u"7112.5"_s;
    QTest::newRow("comma under English settings") << QChar(u'.') << u"7112,5"_s;
    QTest::newRow("period under English settings") << QChar(u'.') << u"7112.5"_s;
}

// Typed, stored, stepped and shown again: the number is 7112.5 whichever separator was typed,
// and the field shows it in the user's own.
void TestMainForm::eitherSeparatorIsTheDecimalPoint()
{
    QFETCH(QChar, separator);
    QFETCH(QString, typed);
    NumberText::SetDecimalSeparator(separator.toLatin1());
    Load(threeColumns);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));

    // Moving on to the next field is an exit from the one before, so each text is also checked as
    // a number on the way. The field keeps the separator that was typed.
    for (QLineEdit *field : NumberFields(*form)) {
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), typed);
    }
    QCOMPARE(dialogs->beeps, 0);
    // Comes from PostBEdit, the last range field typed in, because the shift field, typed in after
    // it, has no marker.
    QCOMPARE(form->PlotSession->PlotState().MarkerEnergy, 7112.5L);
    // Leaves the last field with a real mouse click; a text that was not taken for a number would
    // bring up a warning.
    QTest::mouseClick(CheckBox("LnChkBox"), Qt::LeftButton);
    QVERIFY(dialogs->messageBoxes.isEmpty());

    // Steps the first field by 5, from 7112.5 to 7117.5, while the others keep their number.
    PressArrow(UpDown("PreAUpDown"), UpDownDirection::Up);
    form->SetOptions(form->XasList->Xas(0));
    const TSpectrumSettings &stored = form->XasList->Xas(0).Settings();
    QCOMPARE(stored.NormPreRangeA, 7117.5L);
    for (long double number :
         {stored.NormPreRangeB, stored.NormPostRangeA, stored.NormPostRangeB, stored.Shift})
        QCOMPARE(number, 7112.5L);
    // The call without a spectrum comes first so that the texts compared below are written by the
    // second call from the stored numbers and are not left over from typing.
    form->GetOptions(nullptr);
    form->GetOptions(&form->XasList->Xas(0));
    // Shown with the user's own separator whatever was typed: 7112,5 under a comma, 7112.5 under a
    // period.
    const QString shown = u"7112"_s + separator + u'5';
    QCOMPARE(FieldTexts(*form),
             QStringList({u"7117"_s + separator + u'5', shown, shown, shown, shown}));
}

void TestMainForm::enterAndExitMoveMarker()
{
    Edit("PostAEdit")->setText(u"7050"_s);
    Edit("PostBEdit")->setText(u"7100"_s);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // Starts behind the last range field, so that Shift+Tab enters the fields one after the other
    // the way a user does.
    CheckBox("PostChkBox")->setFocus();
    QTest::keyClick(CheckBox("PostChkBox"), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), Edit("PostBEdit"));
    QVERIFY(form->PlotSession->PlotState().MarkerVisible);
    QCOMPARE(form->PlotSession->PlotState().MarkerEnergy, 7100.0L);
    QTest::keyClick(Edit("PostBEdit"), Qt::Key_Backtab);
    QCOMPARE(form->PlotSession->PlotState().MarkerEnergy, 7050.0L);
    QTest::keyClick(Edit("PostAEdit"), Qt::Key_Backtab); // to PreBEdit, holding "0"
    QCOMPARE(form->PlotSession->PlotState().MarkerEnergy, 0.0L);
    QVERIFY(form->PlotSession->PlotState().MarkerVisible);

    // The shift field has no marker; leaving a range field with a number hides it.
    Edit("ShiftEdit")->setFocus();
    QVERIFY(!form->PlotSession->PlotState().MarkerVisible);
    // The focus set by the program selects nothing, so the 5 is added behind the "0"; the "05"
    // below shows that leaving or entering a field does not rewrite its text.
    QTest::keyClicks(Edit("ShiftEdit"), u"5"_s);
    QVERIFY(!form->PlotSession->PlotState().MarkerVisible);
    QCOMPARE(FieldTexts(*form), QStringList({u"0"_s, u"0"_s, u"7050"_s, u"7100"_s, u"05"_s}));
}

// A field clicked while another window is in front becomes the window's current control and
// gets the focus when the window is activated: that is entering it. The field that simply gets
// the focus back with its window is not entered again.
void TestMainForm::clickIntoInactiveWindowEntersField()
{
    Edit("PreAEdit")->setText(u"7010"_s);
    Edit("PostBEdit")->setText(u"7100"_s);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    Edit("ShiftEdit")->setFocus();
    // A plain second window, used to take the activation away from the form.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Hidden by hand, so that a visible marker further down can only come from entering a field.
    form->PlotSession->HideMarker();

    QTest::mouseClick(Edit("PreAEdit"), Qt::LeftButton);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(QApplication::focusWidget(), Edit("PreAEdit"));
    QVERIFY(form->PlotSession->PlotState().MarkerVisible);
    QCOMPARE(form->PlotSession->PlotState().MarkerEnergy, 7010.0L);

    // Hidden again before the window is left and activated once more. This time no field was
    // clicked, so the marker has to stay hidden when the focus returns.
    form->PlotSession->HideMarker();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QVERIFY(!form->PlotSession->PlotState().MarkerVisible);

    // Clicking another range field of the inactive window enters that one.
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QTest::mouseClick(Edit("PostBEdit"), Qt::LeftButton);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(form->PlotSession->PlotState().MarkerEnergy, 7100.0L);
    QVERIFY(form->PlotSession->PlotState().MarkerVisible);
}

void TestMainForm::leavingFieldWithoutNumberWarns_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");

    // The separator is a comma in all rows, set by the test. An empty field counts as no number
    // and is quoted as an empty pair of marks.
    QTest::newRow("emptied range field")
        << u"PreBEdit"_s << QString() << u"\"\" ist keine gültige Dezimalzahl!"_s;
    QTest::newRow("pasted range field")
        << u"PostAEdit"_s << u"1,2,3"_s << u"\"1,2,3\" ist keine gültige Dezimalzahl!"_s;
    QTest::newRow("shift field") << u"ShiftEdit"_s << u"1e"_s
                                 << u"\"1e\" ist keine gültige Dezimalzahl!"_s;
    // A comma without digits is read as 0, so this row expects no warning and a stored value of 0.
    QTest::newRow("lone comma is 0") << u"PostBEdit"_s << u","_s << QString();
}

void TestMainForm::leavingFieldWithoutNumberWarns()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, warning);

    NumberText::SetDecimalSeparator(',');
    Load(threeColumns);
    auto *edit = form->findChild<QLineEdit *>(field);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    edit->setFocus();
    // Set after the focus, so the field is already entered when its text becomes invalid and the
    // marker goes out.
    edit->setText(text);
    // The exit is refused, and a refused exit must not move the marker; the energy is kept here
    // for comparison.
    const long double markerEnergy = form->PlotSession->PlotState().MarkerEnergy;

    QTest::keyClick(edit, Qt::Key_Tab);
    if (warning.isEmpty()) {
        QVERIFY(dialogs->messageBoxes.isEmpty());
        QVERIFY(QApplication::focusWidget() != edit);
        QVERIFY(!form->PlotSession->PlotState().MarkerVisible);
        // No file name is queued, so nothing is written, but the command stores the controls
        // first. The setting compared next belongs to PostBEdit, the field of the one row without
        // a warning.
        Run(Command("SpeichernMenu"));
        QCOMPARE(form->XasList->Xas(0).Settings().NormPostRangeB, 0.0L);
        return;
    }
    QCOMPARE(dialogs->messageBoxes.size(), 1);
    QCOMPARE(dialogs->messageBoxes.front().caption, u"Warnung"_s);
    QCOMPARE(dialogs->messageBoxes.front().text, warning);
    QCOMPARE(dialogs->messageBoxes.front().icon, QMessageBox::Warning);
    // The focus is back in the field, so the user has to correct the text before going elsewhere.
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(form->PlotSession->PlotState().MarkerEnergy, markerEnergy);
    QVERIFY(!form->PlotSession->PlotState().MarkerVisible);

    // A click elsewhere is an exit as well.
    QTest::mouseClick(CheckBox("LnChkBox"), Qt::LeftButton);
    QCOMPARE(dialogs->messageBoxes.size(), 2);
    QCOMPARE(QApplication::focusWidget(), edit);
}

void TestMainForm::windowAndMenuFocusIsNoExit()
{
    Load(threeColumns);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    Edit("PreAEdit")->setFocus();
    // An emptied field is the detector here: if any of the following focus changes were taken for
    // an exit, the warning would appear.
    Edit("PreAEdit")->clear();
    // Keyboard navigation of the menu bar borrows the focus and gives it back.
    form->menuBar()->setFocus(Qt::MenuBarFocusReason);
    Edit("PreAEdit")->setFocus(Qt::MenuBarFocusReason);
    QVERIFY(dialogs->messageBoxes.isEmpty());

    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(dialogs->messageBoxes.isEmpty());
    // The inactive window still remembers the field as its current control, which is why coming
    // back is no new entry.
    QCOMPARE(form->focusWidget(), Edit("PreAEdit"));

    // A menu command does not move the focus, so it can meet the field.
    Run(Command("PlotMenu"));
    QCOMPARE(dialogs->messageBoxes.size(), 1);
    // This text comes from the conversion that the command attempts and differs from the warning
    // given on leaving a field.
    QCOMPARE(dialogs->messageBoxes.front().text, u"'' ist kein gültiger Gleitkommawert."_s);
}

void TestMainForm::rangeStepping_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<UpDownDirection>("direction");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    // The name is the common beginning of the field and its arrows: "PreA" leads to PreAEdit and
    // PreAUpDown.
    for (const QString &field : {u"PreA"_s, u"PreB"_s, u"PostA"_s, u"PostB"_s}) {
        QTest::addRow("%s up", qPrintable(field))
            << field << UpDownDirection::Up << u"0"_s << u"5"_s;
        QTest::addRow("%s down", qPrintable(field))
            << field << UpDownDirection::Down << u"0"_s << u"-5"_s;
    }
    // The fraction must survive the step: 7111.25 + 5 = 7116.25.
    QTest::newRow("fraction") << u"PostB"_s << UpDownDirection::Up << u"7111.25"_s << u"7116.25"_s;
}

void TestMainForm::rangeStepping()
{
    QFETCH(QString, field);
    QFETCH(UpDownDirection, direction);
    QFETCH(QString, before);
    QFETCH(QString, after);

    auto *edit = form->findChild<QLineEdit *>(field + u"Edit"_s);
    auto *upDown = form->findChild<TUpDown *>(field + u"UpDown"_s);
    edit->setText(before);
    PressArrow(upDown, direction);
    QCOMPARE(edit->text(), after);
    QVERIFY(form->PlotSession->PlotState().MarkerVisible);
    // The marker follows the stepped field. The expected text is read with the period that init()
    // has set.
    QCOMPARE(form->PlotSession->PlotState().MarkerEnergy,
             NumberText::StrToFloat(after.toStdString()));

    // The arrows never reach the end of their range.
    PressArrow(upDown, direction);
    PressArrow(upDown, direction);
    // Three presses in one direction: 3 * 5 = 15. With the arrows limited to positions 1 to 3, the
    // second press would already be lost if the position did not return to the middle.
    const long double step = direction == UpDownDirection::Up ? 15 : -15;
    QCOMPARE(NumberText::StrToFloat(edit->text().toStdString()),
             NumberText::StrToFloat(before.toStdString()) + step);
    QCOMPARE(upDown->Position(), 2);
    // The other four fields still hold their "0", so an arrow beside a range field changes that
    // field alone.
    QCOMPARE(FieldTexts(*form).count(u"0"_s), 4);
}

void TestMainForm::shiftStepping_data()
{
    QTest::addColumn<QString>("arrows");
    QTest::addColumn<UpDownDirection>("direction");
    QTest::addColumn<QStringList>("after");

    // The shift moves the four range limits along, so that they stay on the same features of the
    // graph: a step of 100 down turns 7000, 7100, 7200, 7500 and a shift of 0 into 6900, 7000,
    // 7100, 7400 and -100.
    QTest::newRow("by 100 down") << u"ShiftUpDown2"_s << UpDownDirection::Down
                                 << QStringList{u"6900"_s, u"7000"_s, u"7100"_s, u"7400"_s,
                                                u"-100"_s};
    QTest::newRow("by 100 up") << u"ShiftUpDown2"_s << UpDownDirection::Up
                               << QStringList{u"7100"_s, u"7200"_s, u"7300"_s, u"7600"_s, u"100"_s};
    QTest::newRow("by 5 up") << u"ShiftUpDown"_s << UpDownDirection::Up
                             << QStringList{u"7005"_s, u"7105"_s, u"7205"_s, u"7505"_s, u"5"_s};
    QTest::newRow("by 5 down") << u"ShiftUpDown"_s << UpDownDirection::Down
                               << QStringList{u"6995"_s, u"7095"_s, u"7195"_s, u"7495"_s, u"-5"_s};
}

void TestMainForm::shiftStepping()
{
    QFETCH(QString, arrows);
    QFETCH(UpDownDirection, direction);
    QFETCH(QStringList, after);

    SetFieldTexts(*form, {u"7000"_s, u"7100"_s, u"7200"_s, u"7500"_s, u"0"_s});
    auto *upDown = form->findChild<TUpDown *>(arrows);
    PressArrow(upDown, direction);
    QCOMPARE(FieldTexts(*form), after);
    QCOMPARE(upDown->Position(), 2);
    QVERIFY(form->PlotSession->PlotState().MarkerVisible);
    // Index 3 is PostBEdit: the marker ends at the last of the four limits that were moved.
    QCOMPARE(form->PlotSession->PlotState().MarkerEnergy,
             NumberText::StrToFloat(after[3].toStdString()));
}

void TestMainForm::steppingUnderCommaSeparator()
{
    NumberText::SetDecimalSeparator(',');
    // 0.1 has no exact binary form, but the sum has to be shown as "5,1", without stray digits and
    // with the comma.
    Edit("PostBEdit")->setText(u"0,1"_s);
    PressArrow(UpDown("PostBUpDown"), UpDownDirection::Up);
    QCOMPARE(Edit("PostBEdit")->text(), u"5,1"_s);
}

void TestMainForm::steppingNonNumberRaisesAndArrowsGoOn()
{
    // The text that is no number stands in the third field, which splits the fields into those
    // stepped before it and those after it.
    SetFieldTexts(*form, {u"10"_s, u"20"_s, u"x"_s, u"40"_s, u"0"_s});
    PressArrow(UpDown("ShiftUpDown"), UpDownDirection::Up);
    QCOMPARE(dialogs->messageBoxes.size(), 1);
    QCOMPARE(dialogs->messageBoxes.front().caption, u"Ondulis"_s);
    QCOMPARE(dialogs->messageBoxes.front().text, u"'x' ist kein gültiger Gleitkommawert."_s);
    // The fields are stepped one by one: the first two have already moved by 5 when the third
    // raises the error, and the last range field and the shift are not reached.
    QCOMPARE(FieldTexts(*form), QStringList({u"15"_s, u"25"_s, u"x"_s, u"40"_s, u"0"_s}));
    QCOMPARE(UpDown("ShiftUpDown")->Position(), 2);

    // After the correction the next press steps all five from where they stand, so 15 becomes 20
    // while 40 becomes 45. The error has not blocked the arrows.
    Edit("PostAEdit")->setText(u"30"_s);
    PressArrow(UpDown("ShiftUpDown"), UpDownDirection::Up);
    QCOMPARE(FieldTexts(*form), QStringList({u"20"_s, u"30"_s, u"35"_s, u"45"_s, u"5"_s}));
}

void TestMainForm::checkBoxRules_data()
{
    QTest::addColumn<QString>("before"); // PreChkBox, PostChkBox, PlotPreChkBox, PlotPostChkBox
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("after");

    // Subtracting a line and drawing it exclude each other; the box clicked last wins.
    QTest::newRow("check subtract clears draw line") << u"0010"_s << u"PreChkBox"_s << u"1000"_s;
    QTest::newRow("clear subtract clears divide") << u"1100"_s << u"PreChkBox"_s << u"0000"_s;
    // Drawing the line takes the subtraction away, and without the subtraction the division goes
    // too.
    QTest::newRow("check draw line clears subtract and divide")
        << u"1100"_s << u"PlotPreChkBox"_s << u"0010"_s;
    // Dividing needs the subtraction, which in turn excludes drawing the line; so one click
    // changes all four boxes from "0011" to "1100".
    QTest::newRow("check divide clears draw curve, checks subtract")
        << u"0011"_s << u"PostChkBox"_s << u"1100"_s;
    // Drawing the curve excludes dividing by it but leaves the subtraction checked.
    QTest::newRow("check draw curve clears divide")
        << u"1100"_s << u"PlotPostChkBox"_s << u"1001"_s;
    QTest::newRow("clear draw line") << u"0011"_s << u"PlotPreChkBox"_s << u"0001"_s;
    // The dependence runs one way: giving up the division keeps the subtraction.
    QTest::newRow("clear divide") << u"1100"_s << u"PostChkBox"_s << u"1000"_s;
    QTest::newRow("clear draw curve") << u"1001"_s << u"PlotPostChkBox"_s << u"1000"_s;
}

void TestMainForm::checkBoxRules()
{
    QFETCH(QString, before);
    QFETCH(QString, clicked);
    QFETCH(QString, after);

    SetChecks(*form, before);
    // Makes sure that the starting state keeps the rules; otherwise it would have been changed
    // while being set, and the click would start from another state than the row says.
    QCOMPARE(Checks(*form), before);
    QTest::mouseClick(form->findChild<QCheckBox *>(clicked), Qt::LeftButton);
    QCOMPARE(Checks(*form), after);
}

void TestMainForm::shownFitFlags_data()
{
    QTest::addColumn<QString>("stored"); // NormPre, NormPost, PlotNormPre, PlotNormPost
    QTest::addColumn<QString>("shown");  // PreChkBox, PostChkBox, PlotPreChkBox, PlotPostChkBox

    // The seven of the sixteen combinations that keep the rules; the nine below are corrected when
    // shown.
    const char *const kept[] = {"0000", "0001", "0010", "0011", "1000", "1001", "1100"};
    for (const char *flags : kept)
        QTest::addRow("%s kept", flags) << QString::fromLatin1(flags) << QString::fromLatin1(flags);
    // The result is the same as checking the boxes one after another in the order of the digits.
    // For "0101", dividing also checks subtracting, "1100", and drawing the curve then takes the
    // division away, "1001".
    const char *const corrected[][2] = {{"0100", "1100"}, {"0101", "1001"}, {"0110", "0010"},
                                        {"0111", "0011"}, {"1010", "0010"}, {"1011", "0011"},
                                        {"1101", "1001"}, {"1110", "0010"}, {"1111", "0011"}};
    for (const auto &[flags, shown] : corrected)
        QTest::addRow("%s corrected", flags)
            << QString::fromLatin1(flags) << QString::fromLatin1(shown);
}

void TestMainForm::shownFitFlags()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);

    Load(threeColumns);
    TXasObject &xas = form->XasList->Xas(0);
    xas.Set(&TSpectrumSettings::NormPre, stored[0] == u'1');
    xas.Set(&TSpectrumSettings::NormPost, stored[1] == u'1');
    xas.Set(&TSpectrumSettings::PlotNormPre, stored[2] == u'1');
    xas.Set(&TSpectrumSettings::PlotNormPost, stored[3] == u'1');
    // Whatever the boxes showed before does not matter.
    for (const QString &previous : {u"0000"_s, u"1100"_s, u"0011"_s, u"1001"_s}) {
        // The boxes start from a different state each time, because setting them one by one runs
        // the rules and could let an old state show through.
        SetChecks(*form, previous);
        form->GetOptions(&xas);
        QCOMPARE(Checks(*form), shown);
    }
    // Showing a spectrum corrects the boxes and not the spectrum: its stored flags are still those
    // set above. Loading a project differs, as there the corrected flags are stored.
    QCOMPARE(xas.Settings().NormPre, stored[0] == u'1');
    QCOMPARE(xas.Settings().NormPost, stored[1] == u'1');
}

void TestMainForm::commandMeetsNonNumber_data()
{
    QTest::addColumn<QString>("command");

    QTest::newRow("save") << u"SpeichernMenu"_s;
    QTest::newRow("load file") << u"MessLadenMenu"_s;
    QTest::newRow("plot") << u"PlotMenu"_s;
    // An empty name stands for picking another entry in the selection box, which has to store the
    // shown spectrum first, just as the commands do.
    QTest::newRow("selection change") << QString();
}

void TestMainForm::commandMeetsNonNumber()
{
    QFETCH(QString, command);

    Load(threeColumns);
    Load(twelveColumns);
    CheckBox("PlotChkBox")->setChecked(true);
    CheckBox("LnChkBox")->setChecked(true);
    // The third of the five number fields, so other controls have been stored before the error
    // arises.
    Edit("PostAEdit")->setText(u"abc"_s);
    // Both answers are there to be left alone: if a command went on after the error, it would add
    // a third spectrum or write the file, and the checks below would notice it.
    dialogs->openFileNames.push_back(threeColumns);
    dialogs->saveFileNames.push_back(dir->filePath(u"never.xas"_s));

    if (command.isEmpty())
        Pick(*form, 0);
    else
        Run(form->findChild<QAction *>(command));

    QCOMPARE(dialogs->messageBoxes.size(), 1);
    QCOMPARE(dialogs->messageBoxes.front().caption, u"Ondulis"_s);
    QCOMPARE(dialogs->messageBoxes.front().text, u"'abc' ist kein gültiger Gleitkommawert."_s);
    QCOMPARE(dialogs->messageBoxes.front().icon, QMessageBox::Critical);
    QVERIFY(dialogs->saveDialogs.isEmpty());
    QVERIFY(!QFile::exists(dir->filePath(u"never.xas"_s)));
    QCOMPARE(form->XasList->Count(), 2);
    // When another entry was picked, the box has to go back to the spectrum whose controls are
    // still shown; otherwise its settings would be taken for those of the picked one.
    QCOMPARE(ObjectComboBox()->currentIndex(), 1);
    QCOMPARE(form->ShownIndex, 1);
    QCOMPARE(form->Columns->Count(), 12);
    QCOMPARE(Edit("PostAEdit")->text(), u"abc"_s);
    // The error comes before plotting, so no plot window has even been created.
    QVERIFY(!form->PlotSession->PlotForm());
    // Stored up to the field that holds no number.
    QVERIFY(form->XasList->Xas(1).Settings().Ln);
    QVERIFY(form->XasList->Xas(1).Selected());
}

// Supplies the entry point of the test program for this class. The include that follows brings in
// the class's meta-object code, which is needed here because a class with Q_OBJECT is declared in
// this source and not in a header.
ONDULIS_WIDGET_TEST_MAIN(TestMainForm)

#include "tst_mainform.moc"
