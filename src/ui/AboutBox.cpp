/*
 * Builds a fixed-size modal dialog and opens its links on the desktop. The constructor creates the
 * child widgets and Fill then gives them their texts and pictures, so Fill has to run before the
 * form is shown or MailLink is read. The two links and the logo are labels, which have no click
 * signal, so the form watches them with an event filter: a click goes from eventFilter through the
 * error guard to FilterEvent and on to a handler that calls ShellOpen.
 */
#include "AboutBox.h"

#include "AboutMemoLines.h"
#include "ApplicationTitle.h"
#include "DesktopShell.h"

#include "QtColor.h"
#include "UiFonts.h"
#include "platform/ProgramVersion.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

// The widgets sit at absolute pixel offsets in this area, with no layout: the memo, for example,
// ends at 72 + 297 = 369 and leaves 8 pixels at the right.
constexpr QSize clientSize(377, 240);
constexpr QSize logoSize(88, 32);

QFont FontOfPixelSize(int pixelSize, bool bold = false)
{
    QFont font = UiFonts::WindowFont(pixelSize);
    font.setBold(bold);
    return font;
}

QLabel *CreateLabel(const char *name, QPoint position, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(position);
    return label;
}

// No layout resizes these labels, so a new text needs adjustSize or it could be cut off at the old
// size. Set the font first, as the size follows from it.
void SetLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
}

QLabel *CreateLinkLabel(const char *name, QPoint position, const QString &text, QWidget *parent)
{
    QLabel *label = CreateLabel(name, position, parent);
    label->setFont(FontOfPixelSize(11));
    SetPaletteColor(label, QPalette::WindowText, clBlue);
    label->setCursor(Qt::PointingHandCursor);
    SetLabelText(label, text);
    return label;
}

QLabel *CreateImage(const char *name, const QRect &geometry, QWidget *parent)
{
    auto *image = new QLabel(parent);
    image->setObjectName(QString::fromLatin1(name));
    image->setGeometry(geometry);
    image->setAlignment(Qt::AlignCenter);
    return image;
}

QFrame *CreateBevel(const char *name, QPoint position, int height, QWidget *parent)
{
    auto *bevel = new QFrame(parent);
    bevel->setObjectName(QString::fromLatin1(name));
    bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bevel->setGeometry(QRect(position, QSize(9, height)));
    return bevel;
}

QPixmap ApplicationIcon()
{
    QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull())
        icon = QIcon(u":/ondulis-48.png"_s);
    return icon.pixmap(32, 32);
}

// A white absorption edge on a blue badge beside the word "Freeware".
QPixmap LogoPicture()
{
    QPixmap picture(logoSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient background(0, 0, 0, logoSize.height());
    background.setColorAt(0, QColor(0x2F, 0x6E, 0xBA));
    background.setColorAt(1, QColor(0x1A, 0x3F, 0x73));
    painter.setPen(QColor(0x12, 0x2C, 0x52));
    painter.setBrush(background);
    // The one-pixel pen is centred on the path, so the half-pixel inset keeps the outline on whole
    // pixels: it runs from 0.5 to 87.5 across and covers 0 to 88.
    painter.drawRoundedRect(QRectF(0.5, 0.5, logoSize.width() - 1, logoSize.height() - 1), 5, 5);

    QPainterPath edge(QPointF(5, 23));
    edge.lineTo(12, 22);
    edge.cubicTo(15, 21, 15, 7, 18, 8);
    edge.cubicTo(21, 9, 21, 15, 24, 13);
    edge.lineTo(28, 12);
    painter.setPen(QPen(Qt::white, 1.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(edge);

    painter.setFont(FontOfPixelSize(11, true));
    // The drawn edge ends at x = 28; the text is centred between 30 and 30 + 56 = 86, two pixels
    // short of the right border.
    painter.drawText(QRect(30, 0, logoSize.width() - 32, logoSize.height()), Qt::AlignCenter,
                     u"Freeware"_s);
    return picture;
}

} // namespace

TAboutForm::TAboutForm(const TUiContext &context, QWidget *owner)
    : QDialog(owner), m_context(context), m_errorGuard(context.dialogs)
{
    setObjectName(u"AboutForm"_s);
    // The memo gets no font of its own and inherits this one, which VisibleMemoLines then
    // measures.
    setFont(FontOfPixelSize(11));
    SetPaletteColor(this, QPalette::Window, clBtnFace);
    setFixedSize(clientSize);

    // Created first, so that the images lie above them.
    CreateBevels();
    CreateLabels();
    CreateMemo();
    CreateImages();
    CreateButton();
}

TAboutForm::~TAboutForm() = default;

// The upper three step 16 pixels right and down while their height shrinks by 16, so they all end
// at 161; the lower three run from 176 to 225.
void TAboutForm::CreateBevels()
{
    Bevel1 = CreateBevel("Bevel1", {16, 64}, 97, this);
    Bevel2 = CreateBevel("Bevel2", {32, 80}, 81, this);
    Bevel3 = CreateBevel("Bevel3", {48, 96}, 65, this);
    Bevel4 = CreateBevel("Bevel4", {16, 176}, 49, this);
    Bevel5 = CreateBevel("Bevel5", {32, 176}, 49, this);
    Bevel6 = CreateBevel("Bevel6", {48, 176}, 49, this);
}

void TAboutForm::CreateLabels()
{
    NameLabel = CreateLabel("NameLabel", {72, 16}, this);
    NameLabel->setFont(FontOfPixelSize(16, true));
    VersionLabel = CreateLabel("VersionLabel", {74, 40}, this);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(u"Shape1"_s);
    Shape1->setGeometry(8, 168, 361, 2);
    // The frame has no style and draws nothing itself; the filled background makes it a black line
    // two pixels high.
    Shape1->setAutoFillBackground(true);
    SetPaletteColor(Shape1, QPalette::Window, clBlack);

    Label6 = CreateLinkLabel("Label6", {72, 184}, QString::fromUtf8(ONDULIS_HOMEPAGE), this);
    Label7 = CreateLinkLabel("Label7", {72, 208}, QString::fromUtf8(ONDULIS_EMAIL), this);
    for (QLabel *link : {Label6, Label7})
        link->installEventFilter(this);
}

void TAboutForm::CreateMemo()
{
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(u"Memo"_s);
    Memo->setGeometry(72, 64, 297, 97);
    Memo->setFrameShape(QFrame::NoFrame);
    SetPaletteColor(Memo, QPalette::Base, clBtnFace);
    Memo->setReadOnly(true);
    Memo->setTabChangesFocus(false);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Stays off until FillMemo knows the number of lines.
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TAboutForm::CreateImages()
{
    BgImage = CreateImage("BgImage", QRect(8, 8, 57, 225), this);
    IconImage = CreateImage("IconImage", QRect(21, 18, 32, 32), this);
    LogoImage = CreateImage("LogoImage", QRect(QPoint(280, 16), logoSize), this);
    LogoImage->setPixmap(LogoPicture());
    LogoImage->resize(LogoImage->pixmap().size());
    LogoImage->setCursor(Qt::PointingHandCursor);
    LogoImage->installEventFilter(this);
}

void TAboutForm::CreateButton()
{
    OKButton = new QPushButton(u"&OK"_s, this);
    OKButton->setObjectName(u"OKButton"_s);
    OKButton->setGeometry(295, 178, 75, 23);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutForm::Fill(const QString &text, const QPixmap &picture)
{
    setWindowTitle(u"Info zu "_s + ApplicationTitle::Text() + u"..."_s);
    SetLabelText(NameLabel, ApplicationTitle::Text());
    IconImage->setPixmap(ApplicationIcon());
    BgImage->setPixmap(picture);
    FillMemo(text);
    SetLabelText(VersionLabel, QString::fromStdString(ProgramVersion::ProgramVersionLine()));
}

// The division drops a partly visible line: 97 pixels with a line height of 13 give 7.
int TAboutForm::VisibleMemoLines() const
{
    return Memo->contentsRect().height() / QFontMetrics(Memo->font()).size(0, u"A"_s).height();
}

void TAboutForm::FillMemo(const QString &text)
{
    const AboutMemoContent content = AboutMemoLines(text, VisibleMemoLines());
    Memo->setPlainText(content.lines.join(u'\n'));
    Memo->setVerticalScrollBarPolicy(content.needsScrollBar ? Qt::ScrollBarAlwaysOn
                                                            : Qt::ScrollBarAlwaysOff);
}

bool TAboutForm::eventFilter(QObject *watched, QEvent *event)
{
    return m_errorGuard.RunHandler([&] { return FilterEvent(watched, event); });
}

// Enter and Leave still go on to QDialog after the underline has changed. A left release inside
// the widget counts as a click and is consumed by returning true; other releases are passed on.
bool TAboutForm::FilterEvent(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        if (watched != LogoImage)
            Label6MouseEnter(watched);
        break;
    case QEvent::Leave:
        if (watched != LogoImage)
            Label6MouseLeave(watched);
        break;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const auto *widget = static_cast<QWidget *>(watched);
        // The widget pressed on also gets the release when the pointer has left it, so dragging
        // off before letting go cancels the click. The position is in the widget's own
        // coordinates: on the 88 pixel wide logo, x = 90 is outside.
        if (mouse->button() != Qt::LeftButton ||
            !widget->rect().contains(mouse->position().toPoint()))
            break;
        if (watched == Label6)
            Label6Click();
        else if (watched == Label7)
            Label7Click();
        else
            LogoImageClick();
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// The sender must be a QLabel, as the cast is unchecked. The font is changed on a copy and set
// again.
void TAboutForm::Label6MouseEnter(QObject *sender)
{
    auto *label = static_cast<QLabel *>(sender);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
}

void TAboutForm::Label6MouseLeave(QObject *sender)
{
    auto *label = static_cast<QLabel *>(sender);
    QFont font = label->font();
    font.setUnderline(false);
    label->setFont(font);
}

void TAboutForm::Label6Click()
{
    // The label shows the bare constant; the scheme is added here for the desktop.
    DesktopShell::ShellOpen(m_context, u"https://"_s + QString::fromUtf8(ONDULIS_HOMEPAGE));
}

void TAboutForm::Label7Click()
{
    DesktopShell::ShellOpen(m_context, MailLink());
}

void TAboutForm::LogoImageClick()
{
    DesktopShell::ShellOpen(m_context, QString::fromUtf8(ONDULIS_LOGO_URL));
}

// Reads the labels, not the sources of their texts, so before Fill the subject is empty. The
// version follows the name with its first seven characters cut off, so changing the start of
// ProgramVersionLine also changes the subject.
QString TAboutForm::MailLink() const
{
    return u"mailto:"_s + QString::fromUtf8(ONDULIS_EMAIL) + u"?subject="_s + NameLabel->text() +
           VersionLabel->text().mid(7);
}

void ShowAbout(const QString &text, const QPixmap &picture, QWidget *owner,
               const TUiContext &context)
{
    TAboutForm form(context, owner);
    form.Fill(text, picture);
    // Centred on the owner's screen, not over the owner; without an owner the primary screen
    // serves. With 1040 usable pixels of height the form starts 520 - 120 = 400 below their top.
    QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    // Before the first showing the frame's size is not known yet; the client area is centred.
    form.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, form.size(),
                                         screen->availableGeometry()));
    form.exec();
}
