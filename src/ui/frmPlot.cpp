#include "frmPlot.h"

#include "AnsiText.h"
#include "FilePath.h"
#include "IDialogs.h"
#include "QtColor.h"
#include "TLegendDelegate.h"
#include "TLegendModel.h"
#include "TPlotImage.h"
#include "TUpDown.h"

#include "UiFonts.h"
#include "model/PlotPictureFile.h"
#include "model/PlotSize.h"
#include "platform/NumberText.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>
#include <QtDebug>

#include <algorithm>
#include <utility>

namespace {

constexpr int ImageMargin = 3;   // the picture's distance from the scroll area's top left corner
constexpr int ReadOutWidth = 12; // the read-out is right-aligned in this many characters

QString ReadOutText(long double number)
{
    return QString::fromStdString(NumberText::FormatFixed4(number)).rightJustified(ReadOutWidth);
}

QLabel *CreateLabel(const char *name, const QString &caption, int x, int y, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->adjustSize();
    label->move(x, y);
    return label;
}

} // namespace

TPlotForm::TPlotForm(ZoomRequest onZoom, IDialogs &dialogs, QWidget *parent,
                     TPointCommands pointCommands, FilePathText filePathText)
    : QWidget(parent), m_dialogs(dialogs), m_errorGuard(dialogs), m_onZoom(std::move(onZoom)),
      m_pointCommands(std::move(pointCommands)), m_filePathText(std::move(filePathText))
{
    setWindowTitle(QStringLiteral("Ondulis - Grafikausgabe"));
    setFont(UiFonts::WindowFont());
    SetPaletteColor(this, QPalette::Window, clBtnFace);
    // Only the main window's closing ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(CreatePanel());
    Splitter1->addWidget(CreateScrollBox());
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({137, 1000});

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter1);

    SetTabOrder();
    resize(FittingSize());
}

// Large enough to show the picture at 100 % (600 × 400) beside the panel without scroll bars,
// within the screen's free area.
QSize TPlotForm::FittingSize() const
{
    const int frame = 2 * ScrollBox->frameWidth();
    QSize size(137 + Splitter1->handleWidth() + frame + ImageMargin + PlotSize::FullWidth,
               std::max(514, frame + ImageMargin + PlotSize::FullHeight));
    if (const QScreen *shown = screen())
        size = size.boundedTo(shown->availableGeometry().size());
    return size;
}

// The zoom field loses its focus while the widgets are taken down, after this window's own part
// is gone: its editingFinished must not reach ZoomEditExit then.
TPlotForm::~TPlotForm()
{
    ZoomEdit->disconnect(this);
}

PlotViewFactory TPlotForm::Factory(IDialogs &dialogs, TPointCommands pointCommands,
                                   FilePathText filePathText)
{
    return
        [&dialogs, pointCommands, filePathText](ZoomRequest onZoom) -> std::unique_ptr<IPlotView> {
            return std::make_unique<TPlotForm>(std::move(onZoom), dialogs, nullptr, pointCommands,
                                               filePathText);
        };
}

QWidget *TPlotForm::CreatePanel()
{
    Panel = new QWidget;
    Panel->setObjectName(QStringLiteral("Panel"));
    auto *layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(8, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreatePanel1());

    ListView = new QListView(Panel);
    ListView->setObjectName(QStringLiteral("ListView"));
    Legend = new TLegendModel(ListView);
    ListView->setModel(Legend);
    ListView->setItemDelegate(new TLegendDelegate(ListView));
    ListView->setTextElideMode(Qt::ElideMiddle);
    ListView->setViewMode(QListView::ListMode);
    ListView->setFlow(QListView::TopToBottom);
    ListView->setWrapping(true);
    ListView->setResizeMode(QListView::Adjust);
    ListView->setIconSize(QSize(TLegendModel::SwatchSize, TLegendModel::SwatchSize));
    ListView->setFrameShape(QFrame::NoFrame);
    ListView->setFocusPolicy(Qt::ClickFocus);
    SetPaletteColor(ListView, QPalette::Base, clBtnFace);
    ListView->installEventFilter(this);
    layout->addWidget(ListView, 1);
    return Panel;
}

QWidget *TPlotForm::CreatePanel1()
{
    Panel1 = new QWidget(Panel);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(177);

    ZoomEdit = new QLineEdit(Panel1);
    ZoomEdit->setObjectName(QStringLiteral("ZoomEdit"));
    ZoomEdit->setGeometry(44, 11, 39, 21);
    // A typed zoom takes effect on Enter or when the field is left; a text that is no zoom is
    // put back, so the field always shows the picture's zoom.
    connect(ZoomEdit, &QLineEdit::editingFinished, this,
            m_errorGuard.Guarded([this] { ZoomEditExit(); }));
    ZoomEdit->installEventFilter(this);
    Label1 = CreateLabel("Label1", QStringLiteral("Zoom:"), 0, 14, Panel1);

    ZoomUpDown = new TUpDown(m_errorGuard, Panel1);
    ZoomUpDown->setObjectName(QStringLiteral("ZoomUpDown"));
    ZoomUpDown->setGeometry(83, 11, 15, 21);
    ZoomUpDown->SetMax(PlotSize::MaxZoomPercent);
    ZoomUpDown->SetMin(PlotSize::MinZoomPercent);
    ZoomUpDown->SetIncrement(25);
    ZoomUpDown->SetPosition(100);
    ZoomUpDown->setCursor(Qt::PointingHandCursor);
    ZoomUpDown->Associate(ZoomEdit);
    ZoomUpDown->OnChangingEx = [this](TUpDown *sender, bool &allowChange, int newValue,
                                      UpDownDirection direction) {
        ZoomUpDownChangingEx(sender, allowChange, newValue, direction);
    };

    SaveBtn = new QPushButton(QStringLiteral("Grafik speichern"), Panel1);
    SaveBtn->setObjectName(QStringLiteral("SaveBtn"));
    SaveBtn->setGeometry(0, 46, 98, 19);
    SaveBtn->setCursor(Qt::PointingHandCursor);
    connect(SaveBtn, &QPushButton::clicked, this, m_errorGuard.Guarded([this] { SaveBtnClick(); }));

    EnergieEdit = CreateReadOutEdit("EnergieEdit", 95, Panel1);
    ValueEdit = CreateReadOutEdit("ValueEdit", 142, Panel1);
    Label2 = CreateLabel("Label2", QStringLiteral("Energie:"), 0, 80, Panel1);
    Label3 = CreateLabel("Label3", QStringLiteral("Wert:"), 0, 127, Panel1);
    if (m_pointCommands.Remove)
        CreatePointButtons();
    return Panel1;
}

// Below the read-out: Ctrl+click on the picture removes a point, these bring points back.
void TPlotForm::CreatePointButtons()
{
    Panel1->setFixedHeight(231);
    UndoPointBtn = new QPushButton(QStringLiteral("Punkt zurück"), Panel1);
    UndoPointBtn->setObjectName(QStringLiteral("UndoPointBtn"));
    UndoPointBtn->setGeometry(0, 177, 121, 19);
    UndoPointBtn->setToolTip(QStringLiteral("Strg+Klick ins Bild entfernt den Punkt des gezeigten "
                                            "Spektrums, der dem Mauszeiger am nächsten liegt"));
    connect(UndoPointBtn, &QPushButton::clicked, this,
            m_errorGuard.Guarded([this] { m_pointCommands.UndoLast(); }));
    RestorePointsBtn = new QPushButton(QStringLiteral("Alle Punkte zurück"), Panel1);
    RestorePointsBtn->setObjectName(QStringLiteral("RestorePointsBtn"));
    RestorePointsBtn->setGeometry(0, 202, 121, 19);
    connect(RestorePointsBtn, &QPushButton::clicked, this,
            m_errorGuard.Guarded([this] { m_pointCommands.RestoreAll(); }));
}

QLineEdit *TPlotForm::CreateReadOutEdit(const char *name, int y, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(0, y, 121, 21);
    edit->setReadOnly(true);
    edit->setFont(UiFonts::MonospaceFont());
    SetPaletteColor(edit, QPalette::Base, clBtnFace);
    return edit;
}

// The picture sits in a grey content widget, ImageMargin pixels from its top left corner; the
// content grows with the picture so that the scroll area scrolls over all of it.
QScrollArea *TPlotForm::CreateScrollBox()
{
    ScrollBox = new QScrollArea;
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setFocusPolicy(Qt::NoFocus);
    SetPaletteColor(ScrollBox, QPalette::Window, clGray);
    ScrollContent = new QWidget;
    ScrollContent->setObjectName(QStringLiteral("ScrollContent"));
    Image = new TPlotImage(m_bitmap, ScrollContent);
    Image->setObjectName(QStringLiteral("Image"));
    connect(Image, &TPlotImage::MouseMoved, this,
            m_errorGuard.Guarded([this](int x, int y) { ImageMouseMove(x, y); }));
    connect(Image, &TPlotImage::PointClicked, this,
            m_errorGuard.Guarded([this](int x, int y) { ImagePointClicked(x, y); }));
    Image->setGeometry(ImageMargin, ImageMargin, 105, 105);
    ScrollContent->resize(ImageMargin + Image->width(), ImageMargin + Image->height());
    ScrollBox->setWidget(ScrollContent);
    return ScrollBox;
}

void TPlotForm::SetTabOrder()
{
    setTabOrder(ZoomEdit, ZoomUpDown);
    setTabOrder(ZoomUpDown, SaveBtn);
    setTabOrder(SaveBtn, EnergieEdit);
    setTabOrder(EnergieEdit, ValueEdit);
    if (UndoPointBtn) {
        setTabOrder(ValueEdit, UndoPointBtn);
        setTabOrder(UndoPointBtn, RestorePointsBtn);
    }
}

void TPlotForm::SetImageSize(int width, int height)
{
    Image->resize(width, height);
    ScrollContent->resize(ImageMargin + Image->width(), ImageMargin + Image->height());
    m_bitmap.SetSize(Image->width(), Image->height());
}

void TPlotForm::PictureChanged()
{
    Image->update();
}

void TPlotForm::ClearLegend()
{
    Legend->Clear();
}

void TPlotForm::AddLegendEntry(TColor color, const std::string &name, const std::string &fileName)
{
    Legend->Append(color, AnsiText::Decode(name),
                   m_filePathText ? m_filePathText(fileName) : AnsiText::Decode(fileName));
}

void TPlotForm::ShowAndRaise()
{
    show();
    raise();
    activateWindow();
}

// Before the first successful render there is no transform to invert, so the read-out stays
// empty.
void TPlotForm::ImageMouseMove(int x, int y)
{
    if (!m_readOut.Invertible())
        return;
    EnergieEdit->setText(ReadOutText(m_readOut.EnergyAt(x)));
    ValueEdit->setText(ReadOutText(m_readOut.ValueAt(y, Image->height())));
}

void TPlotForm::ImagePointClicked(int x, int y)
{
    if (m_pointCommands.Remove && m_readOut.Invertible())
        m_pointCommands.Remove(x, y, Image->height());
}

// The up/down control holds requests at 50 and 500, so at either end the picture is rendered
// again at the same size. A failed re-render still leaves the control at the requested zoom,
// which the plot session has taken as its picture size; the error goes on to the error box.
void TPlotForm::ZoomUpDownChangingEx(TUpDown *, bool &, int newValue, UpDownDirection)
{
    if (!m_onZoom)
        return;
    try {
        m_onZoom(newValue);
    } catch (...) {
        ZoomUpDown->SetPosition(newValue);
        throw;
    }
}

void TPlotForm::ZoomEditExit()
{
    bool isNumber = false;
    const int typed = ZoomEdit->text().trimmed().toInt(&isNumber);
    if (!isNumber || typed == ZoomUpDown->Position()) {
        ShowZoom();
        return;
    }
    RequestZoom(std::clamp(typed, ZoomUpDown->Min(), ZoomUpDown->Max()));
}

// Setting the position shows it in the field.
void TPlotForm::ShowZoom()
{
    ZoomUpDown->SetPosition(ZoomUpDown->Position());
}

// As the arrows ask for a zoom: the control takes the zoom also when the render fails.
void TPlotForm::RequestZoom(int percent)
{
    bool allowChange = true;
    try {
        ZoomUpDownChangingEx(ZoomUpDown, allowChange, percent, UpDownDirection::None);
    } catch (...) {
        ZoomUpDown->SetPosition(percent);
        throw;
    }
    ZoomUpDown->SetPosition(percent);
}

// The format follows the name's extension (the dialog gives a name typed without one the
// extension of the chosen filter); BMP for any other. A failure goes on to the error box.
void TPlotForm::SaveBtnClick()
{
    FileDialogOptions options;
    options.overwritePrompt = true;
    const QString fileName = m_dialogs.GetSaveFileName(
        this, QStringLiteral("Grafik speichern unter..."),
        QStringLiteral(
            "Bitmap (*.bmp)|*.bmp|PNG-Grafik (*.png)|*.png|SVG-Vektorgrafik (*.svg)|*.svg|"
            "PDF-Dokument (*.pdf)|*.pdf|Alle Dateien (*.*)|*.*"),
        QStringLiteral("bmp"), options);
    if (fileName.isEmpty())
        return;
    PlotPictureFile::Save(m_bitmap, m_painter, FilePath(fileName));
    m_dialogs.NoteFileUsed(fileName);
}

// The legend is for looking only and never keeps the focus.
void TPlotForm::ListViewEnter()
{
    SaveBtn->setFocus(Qt::OtherFocusReason);
}

void TPlotForm::closeEvent(QCloseEvent *event)
{
    event->ignore();
    m_errorGuard.Run([this] { hide(); });
}

bool TPlotForm::eventFilter(QObject *watched, QEvent *event)
{
    return m_errorGuard.RunHandler([&] {
        if (watched == ListView && event->type() == QEvent::FocusIn) {
            ListViewEnter();
            return true;
        }
        if (watched == ZoomEdit && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            ShowZoom();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    });
}
