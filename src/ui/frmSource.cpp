/*
 * Shows a file's text in a window whose font and line wrapping can be changed from the menus.
 * ShowFile takes the text either from the whole file or from one scan of it, decodes it, unifies
 * its line breaks and hands it to Memo before bringing the window up. The constructor builds Memo
 * first and the menus after it, and the menu handlers then work on that one control. Their slots
 * run through m_errorGuard, while ShowFile lets its exceptions pass to the caller.
 */
#include "frmSource.h"

#include "AnsiText.h"
#include "IDialogs.h"
#include "MenuItems.h"
#include "QtColor.h"
#include "UiFonts.h"
#include "model/ScanFiles.h"
#include "platform/FileErrors.h"

#include <QAction>
#include <QByteArray>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QtDebug>

namespace {

constexpr int ClientWidth = 720;
constexpr int ClientHeight = 405;

// The text control breaks lines only at LF, but the files may end their lines with CR LF,
// a lone CR or a lone LF.
QString WithLfLineBreaks(QString text)
{
    // The pairs must go first: replacing the lone CRs before them would turn "a\r\nb" into
    // "a\n\nb", with an empty line after every line of a CR LF file.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

TSourceForm::TSourceForm(IDialogs &dialogs, QWidget *owner)
    : QMainWindow(owner, Qt::Window), m_dialogs(dialogs), m_errorGuard(dialogs)
{
    setObjectName(QStringLiteral("SourceForm"));
    setWindowTitle(QStringLiteral("Quelldatei anzeigen..."));
    setFont(UiFonts::WindowFont());
    SetPaletteColor(this, QPalette::Window, clBtnFace);
    // Only the main window's closing ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setFont(UiFonts::MonospaceFont());
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setCentralWidget(Memo);

    CreateMenus();
    // The menu bar takes its height from the window, so it is added here to leave Memo about 720
    // by 405 pixels.
    resize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
}

TSourceForm::~TSourceForm() = default;

void TSourceForm::CreateMenus()
{
    FileMenu = menuBar()->addMenu(QStringLiteral("Datei"));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    CloseMenu =
        MenuItems::Add(FileMenu, "CloseMenu", QStringLiteral("Schließen"), Qt::CTRL | Qt::Key_F4);
    connect(CloseMenu, &QAction::triggered, this,
            m_errorGuard.Guarded([this] { CloseMenuClick(); }));

    ViewMenu = menuBar()->addMenu(QStringLiteral("Ansicht"));
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    FontMenu =
        MenuItems::Add(ViewMenu, "FontMenu", QStringLiteral("Schriftart"), Qt::CTRL | Qt::Key_F);
    connect(FontMenu, &QAction::triggered, this, m_errorGuard.Guarded([this] { FontMenuClick(); }));
    WordWrapMenu = MenuItems::Add(ViewMenu, "WordWrapMenu", QStringLiteral("Zeilenumbruch"),
                                  Qt::CTRL | Qt::Key_W);
    WordWrapMenu->setCheckable(true);
    connect(WordWrapMenu, &QAction::triggered, this,
            m_errorGuard.Guarded([this] { WordWrapMenuClick(); }));
}

void TSourceForm::ShowFile(const std::string &fileName, const std::string &scanKey)
{
    // Reading comes before any change to Memo or the window, so an exception from either reader
    // leaves both as they were.
    const QByteArray text = QByteArray::fromStdString(
        scanKey.empty() ? FileErrors::ReadWholeFile(fileName, FileErrors::CannotOpenMessage)
                        : ScanFiles::ScanSource(fileName, scanKey));
    Memo->setPlainText(WithLfLineBreaks(AnsiText::Decode(text)));
    show();
    raise();
    activateWindow();
}

void TSourceForm::CloseMenuClick()
{
    close();
}

void TSourceForm::FontMenuClick()
{
    bool ok = false;
    const QFont chosen = m_dialogs.ChooseFont(this, Memo->font(), ok);
    // A cancelled dialog leaves ok false, and the present font stays.
    if (ok)
        Memo->setFont(chosen);
}

void TSourceForm::WordWrapMenuClick()
{
    const bool wrap = WordWrapMenu->isChecked();
    Memo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // Wrapped lines fit the width of the view, so the horizontal bar has nothing to scroll.
    Memo->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
}
