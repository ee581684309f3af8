/*
 * Tests the window that shows a source file as text: how bytes and line ends are read, what
 * happens on reopening or when a file cannot be opened, and how the menu changes font and
 * wrapping. Each test gets a new window on dialogs that record their presets, calls ShowFile() and
 * then reads the memo. The temporary directory outlives the single test, so files are overwritten
 * rather than removed in between.
 */
#include "FakeDialogs.h"
#include "TestApplication.h"
#include "TestSupport.h"

#include "platform/Exceptions.h"
#include "ui/frmSource.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <memory>

// Remembers the font each font dialog was preset to.
class TPresetRecordingDialogs : public TFakeDialogs
{
public:
    QList<QFont> presets;

    QFont ChooseFont(QWidget *parent, const QFont &initial, bool &ok) override
    {
        // Recorded before the base class answers, so a cancelled dialog leaves an entry too.
        presets.append(initial);
        return TFakeDialogs::ChooseFont(parent, initial, ok);
    }
};

class TestSourceForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsTheFileLineByLine_data();
    void showsTheFileLineByLine();
    void reopeningReadsTheFileAgainAndDropsEdits();
    void unopenableFileKeepsTextAndVisibility_data();
    void unopenableFileKeepsTextAndVisibility();
    void wordWrapTogglesWrappingAndScrollBars();
    void chosenFontStaysAndCancelKeepsIt();
    void menusShowGermanShortcuts();
    void clientAreaHasDesignedSize();

private:
    // With the default name a second call replaces the content at the same path, which the
    // reopening test relies on.
    std::string WriteFile(const QByteArray &bytes, const QString &name = QStringLiteral("a.dat"))
    {
        return TestSupport::WriteFile(dir, name, bytes);
    }
    QPlainTextEdit *Memo() const { return TestSupport::FindControl<QPlainTextEdit>(*form, "Memo"); }
    QAction *MenuItem(const char *name) const
    {
        return TestSupport::FindControl<QAction>(*form, name);
    }

    QTemporaryDir dir;
    std::unique_ptr<TPresetRecordingDialogs> dialogs;
    std::unique_ptr<TSourceForm> form;
};

void TestSourceForm::init()
{
    dialogs = std::make_unique<TPresetRecordingDialogs>();
    form = std::make_unique<TSourceForm>(*dialogs);
}

void TestSourceForm::cleanup()
{
    // The form was built on a reference to the dialogs, so it has to go before them.
    form.reset();
    dialogs.reset();
}

void TestSourceForm::showsTheFileLineByLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("CR LF") << QByteArray("# c\r\n1 2\r\n") << QStringLiteral("# c\n1 2\n");
    QTest::newRow("lone LF") << QByteArray("# c\n1 2\n3 4") << QStringLiteral("# c\n1 2\n3 4");
    QTest::newRow("lone CR") << QByteArray("# c\r1 2\r") << QStringLiteral("# c\n1 2\n");
    // CR LF counts as one break, a CR or LF alone as one each: three breaks between a and b, two
    // between b and c.
    QTest::newRow("mixed, empty lines kept")
        << QByteArray("a\r\n\r\rb\n\nc") << QStringLiteral("a\n\n\nb\n\nc");
    // 0xE4 followed by "r" is not valid UTF-8, so the bytes are read as Windows-1252, where 0x80
    // is the euro sign. 0x81 has no character there and comes through as U+0081.
    QTest::newRow("Windows-1252") << QByteArray("W\xE4rme \x80 \x84x\x93 \x9F\xFF \x81\r\n")
                                  << QStringLiteral("Wärme € „x“ Ÿÿ \u0081\n");
    QTest::newRow("UTF-8") << QByteArray("W\xC3\xA4rme \xE2\x82\xAC\n")
                           << QStringLiteral("Wärme €\n");
    // C3 A4 alone would be "ä", but the last C3 starts a sequence that never ends. The whole text
    // then falls back to one character per byte, not just its end.
    QTest::newRow("UTF-8 cut off at the end is Windows-1252")
        << QByteArray("\xC3\xA4\xC3") << QStringLiteral("Ã¤Ã");
    QTest::newRow("empty file") << QByteArray() << QString();
}

void TestSourceForm::showsTheFileLineByLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    form->ShowFile(WriteFile(bytes));
    QCOMPARE(Memo()->toPlainText(), text);
    // There is one block more than there are line breaks: "# c\n1 2\n" has 3, the last one empty,
    // and an empty file has 1.
    QCOMPARE(Memo()->blockCount(), text.count(u'\n') + 1);
    QVERIFY(form->isVisible());
}

void TestSourceForm::reopeningReadsTheFileAgainAndDropsEdits()
{
    const std::string fileName = WriteFile("first\r\n");
    form->ShowFile(fileName);
    Memo()->appendPlainText(QStringLiteral("typed by the user"));
    form->CloseMenuClick();
    QVERIFY(!form->isVisible());

    form->ShowFile(fileName);
    QCOMPARE(Memo()->toPlainText(), QStringLiteral("first\n"));
    QVERIFY(form->isVisible());

    // The path stays the same and only the content changes, so "second" can appear below only if
    // the file is read again.
    WriteFile("second\r\n");
    Memo()->appendPlainText(QStringLiteral("typed again"));
    form->close(); // the window's own close button
    QVERIFY(!form->isVisible());
    form->ShowFile(fileName);
    QCOMPARE(Memo()->toPlainText(), QStringLiteral("second\n"));
}

void TestSourceForm::unopenableFileKeepsTextAndVisibility_data()
{
    QTest::addColumn<bool>("visibleBefore");
    QTest::newRow("hidden viewer stays hidden") << false;
    QTest::newRow("visible viewer stays visible") << true;
}

void TestSourceForm::unopenableFileKeepsTextAndVisibility()
{
    QFETCH(bool, visibleBefore);
    form->ShowFile(WriteFile("old text"));
    // ShowFile() has just made the window visible, so the hidden case must be set up after it.
    form->setVisible(visibleBefore);

    // No file of this name is ever written, so opening it has to fail.
    const std::string moved = dir.filePath(QStringLiteral("moved.dat")).toStdString();
    const QString message = TestSupport::RaisedMessage([&] { form->ShowFile(moved); });

    QCOMPARE(message, QString::fromStdString("Datei " + moved + " kann nicht geöffnet werden. ") +
                          "Datei nicht gefunden");
    QCOMPARE(Memo()->toPlainText(), QStringLiteral("old text"));
    QCOMPARE(form->isVisible(), visibleBefore);
}

void TestSourceForm::wordWrapTogglesWrappingAndScrollBars()
{
    // A line of 300 characters does not fit the memo's width, so wrapping really changes the
    // display.
    form->ShowFile(WriteFile(QByteArray(300, 'x') + "\r\nend"));
    const QString text = Memo()->toPlainText();
    QVERIFY(!MenuItem("WordWrapMenu")->isChecked());
    QCOMPARE(Memo()->lineWrapMode(), QPlainTextEdit::NoWrap);

    MenuItem("WordWrapMenu")->trigger();
    QVERIFY(MenuItem("WordWrapMenu")->isChecked());
    QCOMPARE(Memo()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(Memo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(Memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Wrapping is a matter of display only; it must not put line breaks into the text.
    QCOMPARE(Memo()->toPlainText(), text);

    MenuItem("WordWrapMenu")->trigger();
    QVERIFY(!MenuItem("WordWrapMenu")->isChecked());
    QCOMPARE(Memo()->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(Memo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(Memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(Memo()->toPlainText(), text);
}

void TestSourceForm::chosenFontStaysAndCancelKeepsIt()
{
    const QFont initial = Memo()->font();
    QCOMPARE(initial.family(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(initial.pixelSize(), 13);

    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPixelSize(17);
    // Answers in the order of the dialogs: the first accepts a font, the second, without a value,
    // is cancelled.
    dialogs->fonts = {chosen, std::nullopt};
    MenuItem("FontMenu")->trigger();
    QCOMPARE(dialogs->presets.value(0), initial);
    QCOMPARE(Memo()->font(), chosen);

    form->CloseMenuClick();
    // Closing and showing another file must not bring the initial font back.
    form->ShowFile(WriteFile("text"));
    MenuItem("FontMenu")->trigger(); // cancelled
    // The second dialog is preset to the font now in use, not to the initial one.
    QCOMPARE(dialogs->presets.value(1), chosen);
    QCOMPARE(Memo()->font(), chosen);
}

void TestSourceForm::menusShowGermanShortcuts()
{
    QCOMPARE(TestSupport::FindControl<QMenu>(*form, "FileMenu")->title(), QStringLiteral("Datei"));
    // Qt shows what follows the tab in the shortcut column. The German key name is therefore plain
    // text, and the key that really works has to be checked separately.
    QCOMPARE(MenuItem("CloseMenu")->text(), QStringLiteral("Schließen\tStrg+F4"));
    QCOMPARE(MenuItem("CloseMenu")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
    QCOMPARE(TestSupport::FindControl<QMenu>(*form, "ViewMenu")->title(),
             QStringLiteral("Ansicht"));
    QCOMPARE(MenuItem("FontMenu")->text(), QStringLiteral("Schriftart\tStrg+F"));
    QCOMPARE(MenuItem("FontMenu")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    QCOMPARE(MenuItem("WordWrapMenu")->text(), QStringLiteral("Zeilenumbruch\tStrg+W"));
    QCOMPARE(MenuItem("WordWrapMenu")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
}

void TestSourceForm::clientAreaHasDesignedSize()
{
    form->ShowFile(WriteFile("text"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Quelldatei anzeigen..."));
    // Measured after ShowFile(), since the memo gets its final size from the layout when the
    // window is shown.
    QCOMPARE(Memo()->size(), QSize(720, 405));
}

ONDULIS_WIDGET_TEST_MAIN(TestSourceForm)
#include "tst_sourceform.moc"
