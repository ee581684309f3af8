/*
 * Drives TQtDialogs against real Qt dialogs. A modal dialog blocks its caller, so a test first
 * queues a timer with no delay and then makes the call. The timer fires in the dialog's own event
 * loop, finds the dialog as the active modal widget, reads or changes its state and closes it,
 * after which the call returns a result to compare. The timer must be queued before the call, or
 * nothing would ever answer the dialog. The filter conversion is a plain string function and needs
 * no dialog.
 */
#include "ui/TQtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs answer on the font dialog once it is shown, then chooses a font through it.
QFont ChooseFont(const QFont &initial, bool &ok, std::function<void(QFontDialog &)> answer)
{
    // answer must end in accept() or reject(), or ChooseFont() below doesn't return. The cast
    // gives null for another kind of widget, and qFatal then aborts the run instead of leaving it
    // hanging.
    QTimer::singleShot(0, [answer] {
        auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            qFatal("no font dialog shown");
        answer(*dialog);
    });
    return TQtDialogs().ChooseFont(nullptr, initial, ok);
}

// The size is set in pixels, which makes pointSize() −1, so a dialog that converted sizes to
// points would give back a different font.
QFont Font(const char *family, int pixelSize, bool bold, bool italic)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace

class TestQtDialogs : public QObject
{
    Q_OBJECT

private slots:
    void qtFilter_data();
    void qtFilter();
    void saveDialogGivesTheChosenFiltersExtension_data();
    void saveDialogGivesTheChosenFiltersExtension();
    void fontDialogKeepsAnUnchangedFont_data();
    void fontDialogKeepsAnUnchangedFont();
    void fontDialogTakesTheChosenFont();
    void fileDialogsOpenInTheFolderLastUsed();
    void questionAnswersWithTheButtonPressed_data();
    void questionAnswersWithTheButtonPressed();
};

void TestQtDialogs::qtFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qtFilter");

    // The input alternates description and mask, separated by |. In the result the mask stands
    // once in brackets, the entries are joined by ;; and *.* becomes *, because in a Qt filter *.*
    // would leave out names without a dot.
    QTest::newRow("project") << "Ondulis-Projekt (*.xas)|*.xas|Alle Dateien (*.*)|*.*"
                             << "Ondulis-Projekt (*.xas);;Alle Dateien (*)";
    QTest::newRow("all files only") << "Alle Dateien (*.*)|*.*"
                                    << "Alle Dateien (*)";
    QTest::newRow("description without patterns") << "Bitmap|*.bmp"
                                                  << "Bitmap (*.bmp)";
    // Masks are separated by semicolons in the input and by blanks in Qt's form.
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

void TestQtDialogs::saveDialogGivesTheChosenFiltersExtension_data()
{
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");

    // filterIndex counts the entries of the filter passed in the test: 0 is *.bmp, 1 is *.svg and
    // 2 is *.*.
    QTest::newRow("first filter") << 0 << "plot"
                                  << "plot.bmp";
    QTest::newRow("another filter") << 1 << "plot"
                                    << "plot.svg";
    // The mask *.* names no extension, so the default suffix bmp applies.
    QTest::newRow("all files gives the default") << 2 << "plot"
                                                 << "plot.bmp";
    // The name keeps pdf although the SVG filter is chosen; an extension is added just where the
    // name has none.
    QTest::newRow("a typed extension stays") << 1 << "plot.pdf"
                                             << "plot.pdf";
}

void TestQtDialogs::saveDialogGivesTheChosenFiltersExtension()
{
    QFETCH(int, filterIndex);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    // Capturing by reference works because GetSaveFileName() returns after the dialog has closed,
    // so the locals still exist when the timer fires.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            qFatal("no file dialog shown");
        // As the user picks it: selectNameFilter alone tells nobody.
        auto *fileTypes = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        // The box is found by the name Qt gives it inside its own file dialog; a native dialog has
        // no such child.
        if (!fileTypes)
            qFatal("no file type box");
        fileTypes->setCurrentIndex(filterIndex);
        // setCurrentIndex() called from code emits neither of these signals, so both are sent by
        // hand, as a pick by the user would.
        emit fileTypes->activated(filterIndex);
        emit fileTypes->textActivated(fileTypes->currentText());
        dialog->selectFile(dir.filePath(typed));
        // accept() is protected in QFileDialog, so it is called through QDialog, where it is
        // public. As it is virtual, the file dialog's own version still runs.
        QMetaObject::invokeMethod(dialog, &QDialog::accept);
    });
    const QString fileName = TQtDialogs().GetSaveFileName(
        nullptr, QStringLiteral("Speichern"),
        QStringLiteral("Bitmap (*.bmp)|*.bmp|SVG (*.svg)|*.svg|Alle Dateien (*.*)|*.*"),
        QStringLiteral("bmp"), {});
    QCOMPARE(fileName, dir.filePath(chosen));
}

void TestQtDialogs::fontDialogKeepsAnUnchangedFont_data()
{
    QTest::addColumn<QFont>("initial");
    QTest::addColumn<bool>("confirmed");

    QTest::newRow("monospace in pixels, OK") << Font("DejaVu Sans Mono", 13, false, false) << true;
    QTest::newRow("bold italic, OK") << Font("DejaVu Serif", 17, true, true) << true;
    // Sized in points where the rows above use pixels: OK must not turn one unit into the other.
    QTest::newRow("point size, OK") << QFont(QStringLiteral("DejaVu Sans"), 10) << true;
    QTest::newRow("cancelled") << Font("DejaVu Sans Mono", 13, false, false) << false;
}

// The dialog preselects the font's own style, and OK without a change keeps face, size and
// style exactly.
void TestQtDialogs::fontDialogKeepsAnUnchangedFont()
{
    QFETCH(QFont, initial);
    QFETCH(bool, confirmed);

    QFont shown;
    // Starts as the opposite of what is expected, so the test fails if ChooseFont() leaves ok
    // unset.
    bool ok = !confirmed;
    const QFont result = ChooseFont(initial, ok, [&](QFontDialog &dialog) {
        // Has to be read while the dialog is still open.
        shown = dialog.currentFont();
        confirmed ? dialog.accept() : dialog.reject();
    });

    QCOMPARE(ok, confirmed);
    // Holds for cancel too, where the font passed in comes back.
    QCOMPARE(result, initial);
    QCOMPARE(shown.family(), initial.family());
    QCOMPARE(shown.italic(), initial.italic());
    QCOMPARE(shown.bold(), initial.bold());
}

void TestQtDialogs::fontDialogTakesTheChosenFont()
{
    QFont chosen;
    bool ok = false;
    const QFont result =
        ChooseFont(Font("DejaVu Sans Mono", 13, false, false), ok, [&](QFontDialog &dialog) {
            dialog.setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 14));
            // Read back from the dialog instead of reusing the font passed in, since the dialog
            // may fill in details such as a style name.
            chosen = dialog.currentFont();
            dialog.accept();
        });

    QVERIFY(ok);
    QCOMPARE(result, chosen);
    QCOMPARE(result.family(), QStringLiteral("DejaVu Serif"));
    // The initial font had 13 pixels; the chosen one brings its own size and unit along.
    QCOMPARE(result.pointSize(), 14);
}

// A file dialog starts at the file it proposes, or in the folder of the last file the program
// said it used; a confirmed name that was never used (a save that failed) changes nothing.
void TestQtDialogs::fileDialogsOpenInTheFolderLastUsed()
{
    QTemporaryDir first;
    QTemporaryDir second;
    QFile existing(first.filePath(QStringLiteral("one.xas")));
    // The file is created because the open dialog below is asked for one that must exist.
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    QStringList startedIn;
    QStringList proposed;
    const auto answerWith = [&](const QString &fileName) {
        // fileName is copied, because the parameter may refer to a temporary that is gone when the
        // timer fires. The two lists outlive the calls and are captured by reference. An empty
        // name stands for cancel.
        QTimer::singleShot(0, [&startedIn, &proposed, fileName] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                qFatal("no file dialog shown");
            startedIn << dialog->directory().absolutePath();
            // value(0) gives an empty string if nothing is selected, where at(0) would assert.
            proposed << dialog->selectedFiles().value(0);
            if (fileName.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(fileName);
            static_cast<QDialog *>(dialog)->accept(); // as the dialog's own button does
        });
    };
    const QString filter = QStringLiteral("Alle Dateien (*.*)|*.*");
    // One object serves the five calls, so that the folder noted after the first is there for the
    // later ones.
    TQtDialogs dialogs;

    answerWith(existing.fileName());
    QCOMPARE(dialogs.GetOpenFileName(nullptr, QString(), filter, {.fileMustExist = true}),
             existing.fileName());
    // Confirming a name is not enough to have its folder remembered; this call does it, and first
    // becomes the start folder.
    dialogs.NoteFileUsed(existing.fileName());
    answerWith(QString());
    QVERIFY(dialogs.GetSaveFileName(nullptr, QString(), filter, QString(), {}).isEmpty());
    // Confirms a name in second without a NoteFileUsed() after it, so the last dialog must still
    // start in first.
    answerWith(second.filePath(QStringLiteral("two.xas")));
    QCOMPARE(dialogs.GetSaveFileName(nullptr, QString(), filter, QString(), {}),
             second.filePath(QStringLiteral("two.xas")));
    const QString three = second.filePath(QStringLiteral("three.xas"));
    answerWith(QString());
    // The proposed file moves this one dialog to second; the call after it is back in first.
    dialogs.GetSaveFileName(nullptr, QString(), filter, QString(), {}, three);
    answerWith(QString());
    dialogs.GetOpenFileName(nullptr, QString(), filter, {});

    // The first dialog is left out, as its folder depends on the surroundings before a file is
    // noted. The others are the cancelled save in first, the confirmed two.xas still in first, the
    // save proposing three.xas in second, and the last open in first.
    QCOMPARE(startedIn.mid(1),
             QStringList({first.path(), first.path(), second.path(), first.path()}));
    QCOMPARE(proposed.at(3), three);
}

void TestQtDialogs::questionAnswersWithTheButtonPressed_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("answer");
    QTest::newRow("Ja") << "Ja" << int(QMessageBox::Yes);
    QTest::newRow("Nein") << "Nein" << int(QMessageBox::No);
    QTest::newRow("Abbrechen") << "Abbrechen" << int(QMessageBox::Cancel);
    // The empty caption stands for the Escape key, which must count as cancel.
    QTest::newRow("Escape") << QString() << int(QMessageBox::Cancel);
}

void TestQtDialogs::questionAnswersWithTheButtonPressed()
{
    QFETCH(QString, button);
    QFETCH(int, answer);
    QStringList captions;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            qFatal("no question shown");
        for (QAbstractButton *shown : box->buttons())
            captions << shown->text();
        // After Escape the loop below clicks nothing, because no button has an empty caption.
        if (button.isEmpty())
            QTest::keyClick(box, Qt::Key_Escape);
        for (QAbstractButton *shown : box->buttons())
            if (shown->text() == button)
                shown->click();
    });
    QCOMPARE(int(TQtDialogs().AskYesNoCancel(nullptr, QStringLiteral("Ondulis"),
                                             QStringLiteral("Änderungen am Projekt speichern?"))),
             answer);
    // Sorted, because the order of the buttons in the box depends on the platform's style.
    captions.sort();
    QCOMPARE(captions, QStringList({"Abbrechen", "Ja", "Nein"}));
}

// QTEST_MAIN creates the QApplication without which no dialog could be shown.
QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
