/*
 * Exercises the plot window through a real plot session, with the file and message dialogs
 * replaced by a recording fake. A test usually fills a PlottedList, whose Plot() puts the list's
 * curves into a TPlotForm, then sends mouse or key input or direct calls to the form and compares
 * field texts, the size kept by the session and the form's bitmap. The geometry, caption and
 * first-render tests need no curves and build a bare form instead. The fake is declared ahead of
 * the form or PlottedList that is handed a reference to it, so it is destroyed after them.
 */
#include "FakeDialogs.h"
#include "PlotFixture.h"
#include "TestApplication.h"

#include "model/TPlotSession.h"
#include "model/TXasObjList.h"
#include "platform/NumberText.h"
#include "ui/TUpDown.h"
#include "ui/frmPlot.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using PlotFixture::AddSpectrum;
using PlotFixture::Ramp;

namespace {

// A list that plots into a real plot window.
struct PlottedList
{
    explicit PlottedList(IDialogs &dialogs)
    {
        // Set before the first Plot(), because the session gets its window from this factory.
        plot.SetPlotViewFactory(TPlotForm::Factory(dialogs));
    }

    // One spectrum of 11 points from first to last energy, values rising from 0 to 1.
    TPlotForm &PlotRamp(long double firstEnergy, long double lastEnergy)
    {
        // Plot() has to come before Form(), which dereferences the session's window.
        AddSpectrum(list, dir, QStringLiteral("ramp.dat"), Ramp(firstEnergy, lastEnergy, 0, 1, 11));
        plot.Plot();
        return Form();
    }

    // Needs an existing window, so plot first. The cast to a reference throws std::bad_cast if the
    // session's view is of another class, where a pointer cast would give null.
    TPlotForm &Form() const { return dynamic_cast<TPlotForm &>(*plot.PlotForm()); }
    // Searches the window's descendants by object name and type together. A mismatch in either
    // gives null, so the names used in the tests must be those the form sets.
    template <typename T> T *Child(const char *name) const
    {
        return Form().findChild<T *>(QString::fromLatin1(name));
    }

    // The order matters: plot is built from list and so follows it. Members are destroyed in
    // reverse, so the session goes first, then the list, then the folder with the data files.
    QTemporaryDir dir;
    TXasObjList list;
    TPlotSession plot{list};
};

// Picks the child two pixels below the control's top edge at half its width. For a control 15 wide
// that is the point (7, 2), inside the upper arrow. Gives null if no tool button lies there.
QToolButton *UpArrow(TUpDown *upDown)
{
    return qobject_cast<QToolButton *>(upDown->childAt(upDown->width() / 2, 2));
}

// Sets the user's decimal separator for one test and restores it afterwards.
class SeparatorScope
{
public:
    // saved is initialised before the body runs, so it holds the separator from before the change.
    explicit SeparatorScope(char separator) : saved(NumberText::DecimalSeparator())
    {
        NumberText::SetDecimalSeparator(separator);
    }
    // Runs also when a failed QCOMPARE returns early from the test, so a row with a comma can't
    // affect later rows.
    ~SeparatorScope() { NumberText::SetDecimalSeparator(saved); }
    // A copy would restore the separator a second time, at the end of its own lifetime.
    SeparatorScope(const SeparatorScope &) = delete;
    SeparatorScope &operator=(const SeparatorScope &) = delete;

private:
    char saved;
};

// Brings pictures to one pixel format without alpha, since QImage's == reports images of different
// formats as unequal even when they look the same.
QImage Rgb32(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// QTest runs the private slots in the order they have here, and a slot with a _data partner once
// per table row. On failure QCOMPARE and QVERIFY return from the function they stand in, which
// skips the rest of that row.
class TestPlotForm : public QObject
{
    Q_OBJECT

private slots:
    void controlsAtTheirPlaces_data();
    void controlsAtTheirPlaces();
    void captionsSettingsAndTabOrder();
    void readOutInvertsTheTransform_data();
    void readOutInvertsTheTransform();
    void readOutWaitsForTheFirstRender();
    void zoomArrowRendersAtTheNewSize();
    void failedZoomIsShownAndTheControlMovesOn();
    void typedZoomTakesEffectOrIsReset_data();
    void typedZoomTakesEffectOrIsReset();
    void windowFitsThePicture();
    void saveWritesTheCurrentPictureInTheFormatOfItsName_data();
    void saveWritesTheCurrentPictureInTheFormatOfItsName();
    void saveIntoMissingFolderShowsTheError();
    void legendHasOneSwatchPerDrawnSpectrum();
    void clickOnLegendMovesFocusToSaveButton();
    void closingOnlyHides();
};

void TestPlotForm::controlsAtTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");

    // The numbers depend on each other: Panel1 and ListView stack to the window's height, 177 +
    // 337 = 514; ZoomUpDown starts where ZoomEdit ends, 44 + 39 = 83; ScrollBox reaches the right
    // edge of the window, 140 + 605 = 745.
    QTest::newRow("Panel") << "Panel" << QRect(0, 0, 137, 514);
    QTest::newRow("Panel1") << "Panel1" << QRect(8, 0, 129, 177);
    QTest::newRow("ListView") << "ListView" << QRect(8, 177, 129, 337);
    QTest::newRow("ScrollBox") << "ScrollBox" << QRect(140, 0, 605, 514);
    // The size before a first render; a plot resizes the widget to its picture.
    QTest::newRow("Image") << "Image" << QRect(3, 3, 105, 105);
    QTest::newRow("ZoomEdit") << "ZoomEdit" << QRect(44, 11, 39, 21);
    QTest::newRow("ZoomUpDown") << "ZoomUpDown" << QRect(83, 11, 15, 21);
    QTest::newRow("SaveBtn") << "SaveBtn" << QRect(0, 46, 98, 19);
    QTest::newRow("EnergieEdit") << "EnergieEdit" << QRect(0, 95, 121, 21);
    QTest::newRow("ValueEdit") << "ValueEdit" << QRect(0, 142, 121, 21);
}

// Panel, ListView and ScrollBox relative to the window, the others to their panel.
void TestPlotForm::controlsAtTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);

    TFakeDialogs dialogs;
    TPlotForm form({}, dialogs);
    form.show();
    // The layout of a hidden window may not have been applied yet, so the geometry is read once
    // the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QWidget *control = form.findChild<QWidget *>(name);
    QVERIFY(control);
    const bool placedInWindow = name == "Panel" || name == "ListView" || name == "ScrollBox";
    // mapTo() adds up the offsets of the parents in between, while geometry() gives the place in
    // the direct parent alone.
    const QPoint topLeft =
        placedInWindow ? control->mapTo(&form, QPoint(0, 0)) : control->geometry().topLeft();
    QCOMPARE(QRect(topLeft, control->size()), geometry);
}

void TestPlotForm::captionsSettingsAndTabOrder()
{
    TFakeDialogs dialogs;
    TPlotForm form({}, dialogs);
    form.show();
    // Keyboard focus needs an active window; without one QApplication::focusWidget() can be null
    // in the tab loop below.
    QVERIFY(QTest::qWaitForWindowActive(&form));

    QCOMPARE(form.windowTitle(), "Ondulis - Grafikausgabe");
    QCOMPARE(form.size(), QSize(745, 514));
    // family() returns the family asked for, not the one found on the machine, so this holds
    // without Tahoma installed.
    QCOMPARE(form.font().family(), "Tahoma");
    QCOMPARE(form.font().pixelSize(), 11);
    QCOMPARE(form.findChild<QLabel *>("Label1")->text(), "Zoom:");
    QCOMPARE(form.findChild<QLabel *>("Label2")->text(), "Energie:");
    QCOMPARE(form.findChild<QLabel *>("Label3")->text(), "Wert:");
    QCOMPARE(form.findChild<QPushButton *>("SaveBtn")->text(), "Grafik speichern");
    QCOMPARE(form.findChild<QWidget *>("Image")->cursor().shape(), Qt::CrossCursor);
    QCOMPARE(form.findChild<QWidget *>("SaveBtn")->cursor().shape(), Qt::PointingHandCursor);

    auto *zoomEdit = form.findChild<QLineEdit *>("ZoomEdit");
    auto *upDown = form.findChild<TUpDown *>("ZoomUpDown");
    QCOMPARE(zoomEdit->text(), "100");
    QCOMPARE(upDown->Min(), 50);
    QCOMPARE(upDown->Max(), 500);
    QCOMPARE(upDown->Increment(), 25);
    QCOMPARE(upDown->Position(), 100);
    QCOMPARE(upDown->Associate(), zoomEdit);

    for (const char *name : {"EnergieEdit", "ValueEdit"}) {
        const auto *edit = form.findChild<QLineEdit *>(name);
        QVERIFY(edit->isReadOnly());
        QCOMPARE(edit->font().family(), "DejaVu Sans Mono");
        QCOMPARE(edit->font().pixelSize(), 13);
        // QFontInfo describes the font really used, so this fails if the monospace family is
        // missing and a proportional one replaces it.
        QVERIFY(QFontInfo(edit->font()).fixedPitch());
    }

    // The up/down control takes no focus, and the legend is no tab stop.
    zoomEdit->setFocus();
    QStringList visited;
    // Four presses go round the full circle, three other stops and back to ZoomEdit. An additional
    // stop would push ZoomEdit off the end of the list.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, QStringList({"SaveBtn", "EnergieEdit", "ValueEdit", "ZoomEdit"}));
}

void TestPlotForm::readOutInvertsTheTransform_data()
{
    // The type of a value must be exactly that of its column, hence the L suffixes and the char
    // separators in the rows.
    QTest::addColumn<long double>("firstEnergy");
    QTest::addColumn<long double>("lastEnergy");
    QTest::addColumn<char>("separator");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("energyText");
    QTest::addColumn<QString>("valueText");

    // 7000 … 8000 eV at 600 × 400: 0.54 columns per eV, 340 rows per unit, the data from column
    // 50 and row 349 on.
    QTest::newRow("column 0, bottom row: the plot's minima")
        << 7000.0L << 8000.0L << '.' << 0 << 399 << "   6907.4074"
        << "     -0.1471";
    // Energy is 7000 + (x − 50) / 0.54 and value is (349 − y) / 340. The row above therefore gives
    // 7000 − 50 / 0.54 = 6907.4074 and −50 / 340 = −0.1471, while this one hits both origins.
    QTest::newRow("column 50: smallest energy, its value 0")
        << 7000.0L << 8000.0L << '.' << 50 << 349 << "   7000.0000"
        << "      0.0000";
    // Column 590 is 540 columns past the origin, and 540 / 0.54 = 1000 eV. Row 0 lies 349 rows
    // above value 0, and 349 / 340 = 1.0265, so the picture extends a little beyond the highest
    // value.
    QTest::newRow("top row") << 7000.0L << 8000.0L << '.' << 590 << 0 << "   8000.0000"
                             << "      1.0265";
    // Row 9 is 340 rows above row 349, hence the value 1. The comma appears in both fields, with
    // digits and padding unchanged.
    QTest::newRow("user's separator") << 7000.0L << 8000.0L << ',' << 50 << 9 << "   7000,0000"
                                      << "      1,0000";
    // The minus sign takes one of the 12 places, which leaves two blanks in front.
    QTest::newRow("negative energy") << -8000.0L << -7000.0L << '.' << 50 << 9 << "  -8000.0000"
                                     << "      1.0000";
    // Texts are padded on the left to 12 characters. Eight digits, the separator and four decimals
    // make 13, which must be kept whole and not cut.
    QTest::newRow("13 characters stay unpadded")
        << 10000000.0L << 10001000.0L << '.' << 50 << 9 << "10000000.0000"
        << "      1.0000";
}

void TestPlotForm::readOutInvertsTheTransform()
{
    QFETCH(long double, firstEnergy);
    QFETCH(long double, lastEnergy);
    QFETCH(char, separator);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, energyText);
    QFETCH(QString, valueText);

    // Declared first and so destroyed last: the separator stays in force for as long as the window
    // exists.
    const SeparatorScope scope(separator);
    TFakeDialogs dialogs;
    PlottedList plotted(dialogs);
    plotted.PlotRamp(firstEnergy, lastEnergy);
    // The event goes straight to the picture widget in its own coordinates, so the test depends
    // neither on the real pointer nor on the window's place on the screen. sendEvent() returns
    // after the handler has run, so the fields can be read at once.
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), QPointF(), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(plotted.Child<QWidget>("Image"), &move);

    QCOMPARE(plotted.Child<QLineEdit>("EnergieEdit")->text(), energyText);
    QCOMPARE(plotted.Child<QLineEdit>("ValueEdit")->text(), valueText);
}

void TestPlotForm::readOutWaitsForTheFirstRender()
{
    TFakeDialogs dialogs;
    TPlotForm form({}, dialogs);
    // Without a picture there is no scale that turns column and row into energy and value, so the
    // fields must stay empty instead of showing numbers.
    form.ImageMouseMove(10, 10);
    QCOMPARE(form.findChild<QLineEdit *>("EnergieEdit")->text(), QString());
    QCOMPARE(form.findChild<QLineEdit *>("ValueEdit")->text(), QString());
}

void TestPlotForm::zoomArrowRendersAtTheNewSize()
{
    TFakeDialogs dialogs;
    PlottedList plotted(dialogs);
    TPlotForm &form = plotted.PlotRamp(7000, 8000);

    // One step of 25 takes the zoom from 100 to 125, and 125 % of 600 × 400 is 750 × 500.
    QTest::mouseClick(UpArrow(plotted.Child<TUpDown>("ZoomUpDown")), Qt::LeftButton);

    QCOMPARE(plotted.Child<QLineEdit>("ZoomEdit")->text(), "125");
    QCOMPARE(plotted.plot.PlotState().PlotWidth, 750);
    QCOMPARE(BitmapImage(form.Bitmap()).size(), QSize(750, 500));
    QCOMPARE(plotted.Child<QWidget>("Image")->size(), QSize(750, 500));
    // The margins don't grow with the zoom: the data still start at column 50 and row 9 and span
    // width − 60 by height − 60, now 690 columns and 440 rows. Column 740 is thus 7000 + 690 /
    // 0.69 = 8000, and with value 0 at row 449, row 499 is −50 / 440 = −0.1136.
    form.ImageMouseMove(740, 499);
    QCOMPARE(plotted.Child<QLineEdit>("EnergieEdit")->text(), "   8000.0000");
    QCOMPARE(plotted.Child<QLineEdit>("ValueEdit")->text(), "     -0.1136");
}

// With nothing selected the re-render fails: the list has taken the new size, the picture
// keeps the old one.
void TestPlotForm::failedZoomIsShownAndTheControlMovesOn()
{
    TFakeDialogs dialogs;
    PlottedList plotted(dialogs);
    TPlotForm &form = plotted.PlotRamp(7000, 8000);
    // Deselected after plotting, so there is already a picture for the failed zoom to leave in
    // place.
    plotted.list.Xas(0).SetSelected(false);

    QTest::mouseClick(UpArrow(plotted.Child<TUpDown>("ZoomUpDown")), Qt::LeftButton);

    QCOMPARE(dialogs.messageBoxes.size(), 1);
    QCOMPARE(dialogs.messageBoxes.front().text, "Es ist kein Eintrag zum Plotten ausgewählt.");
    QCOMPARE(plotted.Child<QLineEdit>("ZoomEdit")->text(), "125");
    QCOMPARE(plotted.Child<TUpDown>("ZoomUpDown")->Position(), 125);
    QCOMPARE(plotted.plot.PlotState().PlotWidth, 750);
    // The session says 750 columns while the bitmap still has 600: a failed render must not touch
    // the bitmap.
    QCOMPARE(BitmapImage(form.Bitmap()).size(), QSize(600, 400));
}

void TestPlotForm::typedZoomTakesEffectOrIsReset_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key"); // that ends the typing; Tab leaves the field
    QTest::addColumn<int>("zoom");

    // The keys are cast because the column is int, and an enum value would not match its type.
    QTest::newRow("Enter") << "200" << int(Qt::Key_Return) << 200;
    // 130 is no multiple of the arrow's step of 25; a typed zoom is taken as it is and not
    // rounded.
    QTest::newRow("leaving the field") << "130" << int(Qt::Key_Tab) << 130;
    // Numbers out of range go to the nearer limit, 1000 to 500 and 30 to 50, and take effect
    // there. Text that is no number, an empty field and Escape bring back the zoom in force, here
    // 100.
    QTest::newRow("beyond 500") << "1000" << int(Qt::Key_Return) << 500;
    QTest::newRow("below 50") << "30" << int(Qt::Key_Tab) << 50;
    QTest::newRow("no number") << "zwei" << int(Qt::Key_Return) << 100;
    QTest::newRow("empty") << "" << int(Qt::Key_Tab) << 100;
    QTest::newRow("Escape") << "300" << int(Qt::Key_Escape) << 100;
}

// The field never shows a zoom the picture does not have.
void TestPlotForm::typedZoomTakesEffectOrIsReset()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(int, zoom);
    TFakeDialogs dialogs;
    PlottedList plotted(dialogs);
    TPlotForm &form = plotted.PlotRamp(7000, 8000);
    // Leaving the field by Tab is a change of focus, which needs the window to be active.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *field = plotted.Child<QLineEdit>("ZoomEdit");
    field->setFocus();
    // Removes the 100 first, so that the typed text replaces it instead of adding to it. The row
    // with empty text ends the typing in just this state.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key(key));

    QCOMPARE(field->text(), QString::number(zoom));
    QCOMPARE(plotted.Child<TUpDown>("ZoomUpDown")->Position(), zoom);
    // The picture has 6 columns and 4 rows per percent, so a zoom of 130 gives 780 × 520.
    QCOMPARE(plotted.plot.PlotState().PlotWidth, 6 * zoom);
    QCOMPARE(BitmapImage(form.Bitmap()).size(), QSize(6 * zoom, 4 * zoom));
    // Unusable input is corrected without a message, unlike a render that fails.
    QVERIFY(dialogs.messageBoxes.isEmpty());
}

// At 100 % the picture fits without scroll bars; a larger one scrolls until the window is made
// large enough.
void TestPlotForm::windowFitsThePicture()
{
    TFakeDialogs dialogs;
    PlottedList plotted(dialogs);
    TPlotForm &form = plotted.PlotRamp(7000, 8000);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *scrollBox = plotted.Child<QScrollArea>("ScrollBox");
    const auto scrolls = [scrollBox] {
        return scrollBox->horizontalScrollBar()->isVisible() ||
               scrollBox->verticalScrollBar()->isVisible();
    };
    QVERIFY(!scrolls());
    // visibleRegion() leaves out what the scroll box clips, so the full 600 × 400 means that no
    // edge is hidden.
    QVERIFY(plotted.Child<QWidget>("Image")->visibleRegion().boundingRect().size() ==
            QSize(600, 400));

    // 200 % is 1200 × 800, more than the box's 605 × 514. Layout changes arrive as posted events,
    // which are processed before the bars are looked at.
    plotted.plot.Zoom(200);
    QCoreApplication::processEvents();
    QVERIFY(scrolls());
    form.resize(1400, 900);
    // The window system may apply the new size later, so size and scroll bars are polled.
    QTRY_COMPARE(form.size(), QSize(1400, 900));
    QTRY_VERIFY(!scrolls());
}

void TestPlotForm::saveWritesTheCurrentPictureInTheFormatOfItsName_data()
{
    // answer is what the faked save dialog returns, empty for cancel; written is the file expected
    // afterwards; start holds its first bytes; withMarker tells whether a range marker is shown
    // before saving.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<bool>("withMarker");

    QTest::newRow("bmp") << "picture.bmp"
                         << "picture.bmp" << QByteArray("BM") << false;
    // Upper case, because the format must be recognised whatever the case of the extension. In the
    // literal the hex escape ends at P, which is no hex digit.
    QTest::newRow("png") << "picture.PNG"
                         << "picture.PNG" << QByteArray("\x89PNG") << false;
    QTest::newRow("svg") << "picture.svg"
                         << "picture.svg" << QByteArray("<?xml") << true;
    QTest::newRow("pdf") << "picture.pdf"
                         << "picture.pdf" << QByteArray("%PDF") << true;
    // An unknown extension stays in the name, but the contents are a bitmap.
    QTest::newRow("other extension is bmp") << "picture.gif"
                                            << "picture.gif" << QByteArray("BM") << false;
    QTest::newRow("no extension gets bmp") << "picture"
                                           << "picture.bmp" << QByteArray("BM") << false;
    QTest::newRow("bmp with the range marker") << "marked.bmp"
                                               << "marked.bmp" << QByteArray("BM") << true;
    QTest::newRow("cancel writes nothing") << ""
                                           << "" << QByteArray() << false;
}

// Raster files hold the picture as shown, range marker included; vector files leave the marker
// out.
void TestPlotForm::saveWritesTheCurrentPictureInTheFormatOfItsName()
{
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    QFETCH(bool, withMarker);

    TFakeDialogs dialogs;
    PlottedList plotted(dialogs);
    TPlotForm &form = plotted.PlotRamp(7000, 8000);
    // A copy from before the marker is drawn, needed at the end to tell whether the saved picture
    // contains one.
    const QImage rendered = BitmapImage(form.Bitmap()).copy();
    if (withMarker)
        plotted.plot.ShowMarker(7500);
    QTemporaryDir target;
    // An empty answer is passed on as it is: filePath() would turn it into the path of the folder,
    // which no longer means cancel.
    dialogs.saveFileNames.push_back(answer.isEmpty() ? answer : target.filePath(answer));

    form.SaveBtnClick();

    QCOMPARE(dialogs.saveDialogs.size(), 1);
    const TFakeDialogs::FileDialogCall call = dialogs.saveDialogs.front();
    QCOMPARE(call.title, "Grafik speichern unter...");
    QCOMPARE(call.filter, "Bitmap (*.bmp)|*.bmp|PNG-Grafik (*.png)|*.png|"
                          "SVG-Vektorgrafik (*.svg)|*.svg|PDF-Dokument (*.pdf)|*.pdf|"
                          "Alle Dateien (*.*)|*.*");
    QCOMPARE(call.defaultSuffix, "bmp");
    QVERIFY(call.options.overwritePrompt);
    if (written.isEmpty()) {
        QVERIFY(QDir(target.path()).isEmpty());
        return;
    }
    const QByteArray bytes = TestSupport::ReadFile(target.filePath(written));
    QVERIFY(bytes.startsWith(start));
    if (start == "<?xml") {
        QVERIFY(bytes.contains("stroke=\"#800000\"")); // the curve
        QVERIFY(!bytes.contains("#000080"));           // no marker
    }
    // Vector files stop here, as they have no pixels to compare.
    if (start != "BM" && start != "\x89PNG")
        return;
    const QImage saved = QImage::fromData(bytes);
    // The file must equal the bitmap now on show, marker or not; the next line checks that it
    // differs from the first render exactly when a marker was shown. rendered isn't converted, so
    // that comparison relies on BitmapImage() giving RGB32 already.
    QCOMPARE(Rgb32(saved), Rgb32(BitmapImage(form.Bitmap())));
    QCOMPARE(Rgb32(saved) == rendered, !withMarker);
}

void TestPlotForm::saveIntoMissingFolderShowsTheError()
{
    TFakeDialogs dialogs;
    PlottedList plotted(dialogs);
    plotted.PlotRamp(7000, 8000);
    // The subfolder is not created anywhere in the test, so the file can't be created in it.
    const QString path = plotted.dir.filePath("missing/picture.bmp");
    dialogs.saveFileNames.push_back(path);

    QTest::mouseClick(plotted.Child<QPushButton>("SaveBtn"), Qt::LeftButton);

    QCOMPARE(dialogs.messageBoxes.size(), 1);
    QCOMPARE(dialogs.messageBoxes.front().caption, "Ondulis");
    const QString text = dialogs.messageBoxes.front().text;
    // Compares the start alone; the text after the last blank is left open. If the check fails,
    // the whole message is printed.
    QVERIFY2(text.startsWith("Datei " + path + " kann nicht erstellt werden. "), qPrintable(text));
    QVERIFY(!QFile::exists(path));
}

// Swatches: 16 × 16, the curve's colour in rows 2 to 13, the list's face colour above and below.
void TestPlotForm::legendHasOneSwatchPerDrawnSpectrum()
{
    TFakeDialogs dialogs;
    PlottedList plotted(dialogs);
    const auto points = Ramp(7000, 8000, 0, 1, 11);
    AddSpectrum(plotted.list, plotted.dir, "a.dat", points);
    // Added unselected, so it is in the list but not drawn by the first plots.
    TXasObject &b = AddSpectrum(plotted.list, plotted.dir, "b.dat", points, false);
    AddSpectrum(plotted.list, plotted.dir, "c.dat", points);
    plotted.plot.Plot();
    // Plots again to show that the legend is rebuilt: appending would give four entries instead of
    // two.
    plotted.plot.Plot();
    const QAbstractItemModel *legend = plotted.Child<QListView>("ListView")->model();

    // A failing QCOMPARE in here returns from the lambda and not from the test, so the test has to
    // ask currentTestFailed() before it goes on.
    const auto checkLegend = [&](const QStringList &names, const QList<TColor> &colors) {
        // Compared first, because names.at(i) and colors.at(i) need an entry for each row.
        QCOMPARE(legend->rowCount(), names.size());
        for (int i = 0; i < legend->rowCount(); ++i) {
            const QModelIndex entry = legend->index(i, 0);
            QCOMPARE(entry.data().toString(), names.at(i));
            const QImage swatch =
                entry.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
            QCOMPARE(swatch.size(), QSize(16, 16));
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    QCOMPARE(QRgbToTColor(swatch.pixel(x, y)),
                             y >= 2 && y <= 13 ? colors.at(i) : clBtnFace);
        }
    };
    // The colour goes by the place in the list, not by the place among the drawn curves: c.dat is
    // third and has olive here as well as below, where b.dat is drawn too.
    checkLegend({"a.dat", "c.dat"}, {clMaroon, clOlive});
    if (QTest::currentTestFailed())
        return;

    b.SetSelected(true);
    plotted.plot.Plot();
    checkLegend({"a.dat", "b.dat", "c.dat"}, {clMaroon, clGreen, clOlive});
}

void TestPlotForm::clickOnLegendMovesFocusToSaveButton()
{
    TFakeDialogs dialogs;
    PlottedList plotted(dialogs);
    TPlotForm &form = plotted.PlotRamp(7000, 8000);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Puts the focus somewhere else first, so that the final check depends on the click.
    plotted.Child<QLineEdit>("ZoomEdit")->setFocus();
    auto *legend = plotted.Child<QListView>("ListView");

    // visualRect() is in the viewport's coordinates, so the click goes to the viewport and not to
    // the list view around it.
    QTest::mouseClick(legend->viewport(), Qt::LeftButton, {},
                      legend->visualRect(legend->model()->index(0, 0)).center());

    QCOMPARE(QApplication::focusWidget(), plotted.Child<QPushButton>("SaveBtn"));
}

void TestPlotForm::closingOnlyHides()
{
    TFakeDialogs dialogs;
    PlottedList plotted(dialogs);
    TPlotForm &form = plotted.PlotRamp(7000, 8000);
    QVERIFY(form.isVisible());

    // False means that the window refused the close event; it hides itself instead.
    QVERIFY(!form.close());

    QVERIFY(form.isHidden());
    // The session keeps the same window, which the next Plot() shows again.
    QCOMPARE(plotted.plot.PlotForm(), &form);
    plotted.plot.Plot();
    QVERIFY(form.isVisible());
}

// TestPlotForm is declared in a source file, so moc's output has to be included here, after the
// class.
ONDULIS_WIDGET_TEST_MAIN(TestPlotForm)

#include "tst_plotform.moc"
