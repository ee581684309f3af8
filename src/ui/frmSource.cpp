#include "frmSource.h"

#include "IDialogs.h"

#include "QtColor.h"
#include "UiFonts.h"
#include "platform/Exceptions.h"

#include <QAction>
#include <QByteArray>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QtDebug>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int ClientWidth = 720;
constexpr int ClientHeight = 405;

[[noreturn]] void RaiseCannotOpen(const std::string &fileName, int error)
{
    throw EInOutError("Datei " + fileName + " kann nicht geöffnet werden. " + std::strerror(error),
                      error);
}

QByteArray ReadRawBytes(const std::string &fileName)
{
    const int file = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        RaiseCannotOpen(fileName, errno);
    QByteArray bytes;
    std::array<char, 65536> buffer;
    ssize_t count;
    while ((count = ::read(file, buffer.data(), buffer.size())) != 0) {
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            const int error = errno;
            ::close(file);
            RaiseCannotOpen(fileName, error);
        }
        bytes.append(buffer.data(), count);
    }
    ::close(file);
    return bytes;
}

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F; the five codes it leaves free are
// passed through as the C1 controls, as Windows itself does.
char16_t Windows1252Char(unsigned char byte)
{
    static constexpr std::array<char16_t, 32> upperControlRange = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    if (byte >= 0x80 && byte <= 0x9F)
        return upperControlRange[byte - 0x80];
    return byte;
}

QString DecodeWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(Windows1252Char(static_cast<unsigned char>(bytes[i])));
    return text;
}

// Older files are in the Windows code page, newer ones may be UTF-8; a file that is valid UTF-8
// throughout is taken as UTF-8.
QString DecodeText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return DecodeWindows1252(bytes);
}

// The text control breaks lines only at LF, but the files may end their lines with CR LF,
// a lone CR or a lone LF.
QString WithLfLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

TSourceForm::TSourceForm(QWidget *owner) : QMainWindow(owner, Qt::Window)
{
    setObjectName(QStringLiteral("SourceForm"));
    setWindowTitle(QStringLiteral("Quelldatei anzeigen..."));
    setFont(UiFonts::WindowFont());
    QPalette facePalette = palette();
    facePalette.setColor(QPalette::Window, QColor(TColorToQRgb(clBtnFace)));
    setPalette(facePalette);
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
    resize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
}

TSourceForm::~TSourceForm() = default;

void TSourceForm::CreateMenus()
{
    // The shortcut's text follows a tab in the item's text, so that the menu shows the German
    // key names instead of Qt's English ones.
    auto addItem = [this](QMenu *menu, const char *name, const QString &caption,
                          const QString &keyText, QKeyCombination key) {
        QAction *action = menu->addAction(caption + u'\t' + keyText);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        return action;
    };

    FileMenu = menuBar()->addMenu(QStringLiteral("Datei"));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    CloseMenu = addItem(FileMenu, "CloseMenu", QStringLiteral("Schließen"),
                        QStringLiteral("Strg+F4"), Qt::CTRL | Qt::Key_F4);
    connect(CloseMenu, &QAction::triggered, this, &TSourceForm::CloseMenuClick);

    ViewMenu = menuBar()->addMenu(QStringLiteral("Ansicht"));
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    FontMenu = addItem(ViewMenu, "FontMenu", QStringLiteral("Schriftart"), QStringLiteral("Strg+F"),
                       Qt::CTRL | Qt::Key_F);
    connect(FontMenu, &QAction::triggered, this, &TSourceForm::FontMenuClick);
    WordWrapMenu = addItem(ViewMenu, "WordWrapMenu", QStringLiteral("Zeilenumbruch"),
                           QStringLiteral("Strg+W"), Qt::CTRL | Qt::Key_W);
    WordWrapMenu->setCheckable(true);
    connect(WordWrapMenu, &QAction::triggered, this, &TSourceForm::WordWrapMenuClick);
}

void TSourceForm::ShowFile(const std::string &fileName)
{
    Memo->setPlainText(WithLfLineBreaks(DecodeText(ReadRawBytes(fileName))));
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
    const QFont chosen = Dialogs().chooseFont(this, Memo->font(), ok);
    if (ok)
        Memo->setFont(chosen);
}

void TSourceForm::WordWrapMenuClick()
{
    const bool wrap = WordWrapMenu->isChecked();
    Memo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
}
