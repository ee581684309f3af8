/*
 * Tests the about box, the layout of its memo text and the opening of files and addresses, without
 * starting a browser or showing a real message. For each test init builds a TUiContext from a
 * TFakeDialogs and a function that notes the URL in opened and returns openerAnswer. Clicks in the
 * form and DesktopShell::ShellOpen both go through this context, so a test acts and then reads
 * opened and the messageBoxes of the fake. The German texts are part of what is checked.
 */
#include "FakeDialogs.h"
#include "TestApplication.h"
#include "TestSupport.h"

#include "ui/AboutBox.h"
#include "ui/AboutMemoLines.h"
#include "ui/DesktopShell.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

// The notice is not handed to the code under test, which must supply the same words itself; the
// description is passed in.
const QString notice = QStringLiteral("Dieses Programm ist Freeware.");
const QString description = QStringLiteral("Plotter zum Auswerten von XAS-Messdaten.");

} // namespace

class TestAboutBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void memoLines_data();
    void memoLines();
    void boxShowsNameVersionAndNoticeOnLastVisibleLine();
    void showAboutIsModalAndCentred();
    void mailLink_data();
    void mailLink();
    void clicksOpenTheirAddress_data();
    void clicksOpenTheirAddress();
    void hoverUnderlinesOnlyThatLink();
    void shellOpen_data();
    void shellOpen();

private:
    // Belongs to the whole test object, not to one test: Qt Test runs shellOpen_data before init,
    // and the file written there must still exist when the rows run.
    QTemporaryDir dir;
    std::unique_ptr<TFakeDialogs> dialogs;
    // Declared after dialogs, so it is destroyed before the object it was built on.
    std::unique_ptr<TUiContext> context;
    QList<QUrl> opened;
    // What the opener reports back: true for opened, false for no application found.
    bool openerAnswer = true;
};

void TestAboutBox::init()
{
    dialogs = std::make_unique<TFakeDialogs>();
    opened.clear();
    openerAnswer = true;
    // The function captures this, so it reads openerAnswer at the moment of opening, and a test
    // may still change it after init.
    context = std::make_unique<TUiContext>(TUiContext{*dialogs, [this](const QUrl &url) {
                                                          opened.append(url);
                                                          return openerAnswer;
                                                      }});
}

void TestAboutBox::cleanup()
{
    // Same order as on destruction: the context goes before the dialogs it uses.
    context.reset();
    dialogs.reset();
}

void TestAboutBox::memoLines_data()
{
    QTest::addColumn<int>("visibleLines");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("scrollBar");
    // A null QString equals an empty one, so this matches any blank line.
    const QString e;
    // The blank lines fill what description and notice leave free: 7 visible lines give 5 blanks,
    // 4 give 2.
    QTest::newRow("7 lines: notice on the last")
        << 7 << QStringList{description, e, e, e, e, e, notice} << false;
    QTest::newRow("4 lines") << 4 << QStringList{description, e, e, notice} << false;
    QTest::newRow("3 lines: exactly fits") << 3 << QStringList{description, e, notice} << false;
    // At least one blank stays between the two texts, so three lines are the minimum; with fewer
    // visible, the memo has to scroll.
    QTest::newRow("2 lines: scrolls") << 2 << QStringList{description, e, notice} << true;
    QTest::newRow("no line: scrolls") << 0 << QStringList{description, e, notice} << true;
}

void TestAboutBox::memoLines()
{
    QFETCH(int, visibleLines);
    QFETCH(QStringList, lines);
    QFETCH(bool, scrollBar);
    const AboutMemoContent content = AboutMemoLines(description, visibleLines);
    QCOMPARE(content.lines, lines);
    QCOMPARE(content.needsScrollBar, scrollBar);
}

void TestAboutBox::boxShowsNameVersionAndNoticeOnLastVisibleLine()
{
    TAboutForm form(*context);
    auto *nameLabel = TestSupport::FindControl<QLabel>(form, "NameLabel");
    auto *versionLabel = TestSupport::FindControl<QLabel>(form, "VersionLabel");
    auto *bgImage = TestSupport::FindControl<QLabel>(form, "BgImage");
    auto *iconImage = TestSupport::FindControl<QLabel>(form, "IconImage");
    auto *memo = TestSupport::FindControl<QPlainTextEdit>(form, "Memo");
    form.Fill(description, QPixmap());
    // The form is shown before anything is measured, so that sizes and line positions are those of
    // the laid-out window.
    form.show();

    QCOMPARE(form.windowTitle(), QStringLiteral("Info zu Ondulis..."));
    QCOMPARE(nameLabel->text(), QStringLiteral("Ondulis"));
    // Drawn in the bold face itself, not in a regular one made bold by the renderer.
    const QRawFont title = QRawFont::fromFont(nameLabel->font());
    // QRawFont names the face that was really chosen, so a substitute for a missing font is
    // noticed.
    QCOMPARE(title.familyName(), QStringLiteral("Tahoma"));
    QCOMPARE(title.styleName(), QStringLiteral("Bold"));
    QCOMPARE(versionLabel->text(), QStringLiteral("Version 1.0.0    built 7"));
    // Fill got an empty pixmap: BgImage then has no picture, while IconImage still has one.
    QVERIFY(bgImage->pixmap().isNull());
    QVERIFY(!iconImage->pixmap().isNull());
    QCOMPARE(form.size(), QSize(377, 240));

    QCOMPARE(form.VisibleMemoLines(), 7);
    // Six breaks make seven lines, the number visible: the description, five blanks and the
    // notice.
    QCOMPARE(memo->toPlainText(), description + QString(6, u'\n') + notice);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Each line stays one line and the notice is seen whole, above the memo's bottom edge.
    const QTextBlock last = memo->document()->lastBlock();
    QCOMPARE(last.layout()->lineCount(), 1);
    QCOMPARE(memo->document()->firstBlock().layout()->lineCount(), 1);
    // cursorRect counts from the viewport's top, so it is compared with the viewport's height. A
    // bottom equal to the height would already be one pixel row outside.
    const QRect lastLine = memo->cursorRect(QTextCursor(last));
    QVERIFY2(lastLine.bottom() < memo->viewport()->height(),
             qPrintable(QStringLiteral("bottom %1").arg(lastLine.bottom())));
}

void TestAboutBox::showAboutIsModalAndCentred()
{
    QString title;
    QPoint centre;
    // ShowAbout does not return while its box is open, so the look at the box is queued beforehand
    // and runs inside the modal event loop. It has to close the box, or the test would wait on.
    QTimer::singleShot(0, this, [&] {
        QWidget *box = QApplication::activeModalWidget();
        QVERIFY(box);
        // Title and centre are copied while the box exists and compared after ShowAbout, where a
        // failed check ends the test and not just this function.
        title = box->windowTitle();
        centre = box->geometry().center();
        box->close();
    });
    ShowAbout(description, QPixmap(), nullptr, *context);
    QCOMPARE(title, QStringLiteral("Info zu Ondulis..."));
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Odd sizes cannot be centred to the pixel.
    QVERIFY((centre - screenCentre).manhattanLength() <= 2);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestAboutBox::mailLink_data()
{
    QTest::addColumn<QString>("versionLine");
    QTest::addColumn<QString>("subject");
    // The program's name takes the place of the word "Version"; the rest, with its four blanks, is
    // kept. Without a version line the name stands alone.
    QTest::newRow("this version") << QStringLiteral("Version 1.0.0    built 7")
                                  << QStringLiteral("Ondulis 1.0.0    built 7");
    QTest::newRow("no version") << QString() << QStringLiteral("Ondulis");
}

void TestAboutBox::mailLink()
{
    QFETCH(QString, versionLine);
    QFETCH(QString, subject);
    TAboutForm form(*context);
    auto *versionLabel = TestSupport::FindControl<QLabel>(form, "VersionLabel");
    form.Fill(description, QPixmap());
    // Set after Fill, so that nothing Fill writes can replace the row's text before MailLink reads
    // it.
    versionLabel->setText(versionLine);
    // The address macro has to be a string literal, as it is joined with its neighbours inside
    // QStringLiteral.
    QCOMPARE(form.MailLink(), QStringLiteral("mailto:" ONDULIS_EMAIL "?subject=") + subject);
}

void TestAboutBox::clicksOpenTheirAddress_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QUrl>("address");
    QTest::newRow("home page") << QStringLiteral("Label6")
                               << QUrl(QStringLiteral("https://" ONDULIS_HOMEPAGE));
    // Both sides are compared as QUrl, so the blanks in the subject may be written here without
    // encoding.
    QTest::newRow("mail") << QStringLiteral("Label7")
                          << QUrl(QStringLiteral("mailto:" ONDULIS_EMAIL
                                                 "?subject=Ondulis 1.0.0    built 7"));
    QTest::newRow("logo") << QStringLiteral("LogoImage") << QUrl(QStringLiteral(ONDULIS_LOGO_URL));
}

void TestAboutBox::clicksOpenTheirAddress()
{
    QFETCH(QString, control);
    QFETCH(QUrl, address);
    TAboutForm form(*context);
    form.Fill(description, QPixmap());
    form.show();
    auto *target = form.findChild<QWidget *>(control);
    QVERIFY(target);
    QCOMPARE(target->cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(target, Qt::LeftButton);
    // The whole list is compared, so a click that opened its address twice would fail as well.
    QCOMPARE(opened, QList<QUrl>{address});
    QVERIFY(dialogs->messageBoxes.isEmpty());
}

void TestAboutBox::hoverUnderlinesOnlyThatLink()
{
    TAboutForm form(*context);
    auto *label6 = TestSupport::FindControl<QLabel>(form, "Label6");
    auto *label7 = TestSupport::FindControl<QLabel>(form, "Label7");
    // The events go straight to the label, so the place of the real mouse pointer does not matter.
    // sendEvent returns after they are handled, so the font can be checked at once.
    const auto hover = [](QLabel *label, QEvent::Type type) {
        if (type == QEvent::Enter) {
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QCoreApplication::sendEvent(label, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(label, &leave);
        }
    };

    hover(label6, QEvent::Enter);
    QVERIFY(label6->font().underline());
    QVERIFY(!label7->font().underline());
    // Leaves one link before entering the other, as a pointer moving between them does; each must
    // take back its own underline.
    hover(label6, QEvent::Leave);
    hover(label7, QEvent::Enter);
    QVERIFY(!label6->font().underline());
    QVERIFY(label7->font().underline());
    hover(label7, QEvent::Leave);
    QVERIFY(!label7->font().underline());
    QCOMPARE(label7->palette().color(QPalette::WindowText), QColor(Qt::blue));
}

void TestAboutBox::shellOpen_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QList<QUrl>>("opened");
    QTest::addColumn<QString>("message");
    // Built from Qt's application folder and not from GetAppPath, so the row also checks that both
    // lead to the same path in the message.
    const QString manual = QCoreApplication::applicationDirPath() + QStringLiteral("/Ondulis.pdf");
    const QString file =
        QString::fromStdString(TestSupport::WriteFile(dir, QStringLiteral("b.unknown"), "x"));
    const QUrl web(QStringLiteral("https://www.example.org/"));
    const QString noApplication = QStringLiteral(
        "Mit der Erweiterung der Datei \"%1\" ist keine gültige Anwendung verknüpft.");

    // The opener would answer true, yet no URL is expected: a missing file is reported before the
    // opener is asked.
    QTest::newRow("missing manual")
        << DesktopShell::GetAppPath() + QStringLiteral("Ondulis.pdf") << true << QList<QUrl>()
        << QStringLiteral("Die Datei \"%1\" wurde nicht gefunden.").arg(manual);
    // A plain path reaches the opener as a file URL, while web and mail addresses arrive as given.
    QTest::newRow("file opened") << file << true << QList<QUrl>{QUrl::fromLocalFile(file)}
                                 << QString();
    // The file exists and the opener is asked, but its false answer must lead to the message.
    QTest::newRow("file without application")
        << file << false << QList<QUrl>{QUrl::fromLocalFile(file)} << noApplication.arg(file);
    QTest::newRow("web address opened") << web.toString() << true << QList<QUrl>{web} << QString();
    QTest::newRow("mail link without application")
        << QStringLiteral("mailto:a@example.org?subject=x y") << false
        << QList<QUrl>{QUrl(QStringLiteral("mailto:a@example.org?subject=x y"))}
        << noApplication.arg(QStringLiteral("mailto:a@example.org?subject=x y"));
}

void TestAboutBox::shellOpen()
{
    QFETCH(QString, target);
    QFETCH(bool, answer);
    QFETCH(QList<QUrl>, opened);
    QFETCH(QString, message);
    // The row for the missing manual relies on there being no such file beside the test program.
    QVERIFY(!QFileInfo::exists(DesktopShell::GetAppPath() + QStringLiteral("Ondulis.pdf")));
    openerAnswer = answer;

    DesktopShell::ShellOpen(*context, target);

    // The fetched column hides the member of the same name, so the list filled by the opener needs
    // this.
    QCOMPARE(this->opened, opened);
    // An empty message column stands for success, where no box may appear at all.
    if (message.isEmpty()) {
        QVERIFY(dialogs->messageBoxes.isEmpty());
        return;
    }
    QCOMPARE(dialogs->messageBoxes.size(), 1);
    QCOMPARE(dialogs->messageBoxes[0].caption, QStringLiteral("Fehler"));
    QCOMPARE(dialogs->messageBoxes[0].text, message);
    QCOMPARE(dialogs->messageBoxes[0].icon, QMessageBox::Critical);
}

ONDULIS_WIDGET_TEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
