#include "frmMain.h"

#include "AboutBox.h"
#include "AnsiText.h"
#include "DesktopShell.h"
#include "FilePath.h"
#include "IDialogs.h"
#include "MeasurementPathText.h"
#include "MenuItems.h"
#include "TColumnControls.h"
#include "TEdgeControls.h"
#include "TFileDrop.h"
#include "TFitBoxRules.h"
#include "TGroupBox.h"
#include "TNameComboBox.h"
#include "TNumberFieldRules.h"
#include "TUpDown.h"
#include "UiFonts.h"
#include "frmPlot.h"
#include "frmSource.h"
#include "model/ListAlignment.h"
#include "model/MergedSpectrum.h"
#include "model/MissingDataWarning.h"
#include "model/PointPicking.h"
#include "model/ProjectFile.h"
#include "model/ScanFiles.h"
#include "model/SpectrumAlignment.h"
#include "model/TPlotSession.h"
#include "model/TXasObjList.h"
#include "platform/Exceptions.h"
#include "platform/FileErrors.h"
#include "platform/NumberText.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <vector>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString projectFilter = u"Ondulis-Projekt (*.xas)|*.xas|Alle Dateien (*.*)|*.*"_s;

template <typename Widget>
Widget *Place(Widget *widget, QByteArrayView name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

// Should our stand-in font still be wider than the one the layout was drawn for, a caption
// widens its control so that it is not cut off.
template <typename Widget> Widget *FitCaption(Widget *widget)
{
    if (widget->sizeHint().width() > widget->width())
        widget->resize(widget->sizeHint().width(), widget->height());
    return widget;
}

// A wrapped caption that needs more lines than its place grows downwards.
void FitWrappedCaption(QLabel *label)
{
    const int needed = label->heightForWidth(label->width());
    if (needed > label->height())
        label->resize(label->width(), needed);
}

QCheckBox *NewCheckBox(QWidget *parent, QByteArrayView name, const QString &caption, int left,
                       int top, int width)
{
    auto *box = FitCaption(Place(new QCheckBox(caption, parent), name, left, top, width, 17));
    box->setCursor(Qt::PointingHandCursor);
    return box;
}

QLineEdit *NewEdit(QWidget *parent, QByteArrayView name, int left, int top)
{
    return Place(new QLineEdit(u"0"_s, parent), name, left, top, 60, 21);
}

// The arrows are plain up and down buttons: their position stays in the middle of 1 to 3.
TUpDown *NewUpDown(const TErrorGuard &errorGuard, QWidget *parent, QByteArrayView name, int left,
                   int top)
{
    auto *upDown = Place(new TUpDown(errorGuard, parent), name, left, top, 16, 21);
    upDown->SetMin(1);
    upDown->SetMax(3);
    upDown->SetPosition(2);
    upDown->setCursor(Qt::PointingHandCursor);
    return upDown;
}

QLabel *NewLabel(QWidget *parent, QByteArrayView name, const QString &caption, int left, int top,
                 int width)
{
    return FitCaption(Place(new QLabel(caption, parent), name, left, top, width, 13));
}

QGroupBox *NewGroupBox(QWidget *parent, QByteArrayView name, const QString &caption, int left,
                       int top, int width, int height)
{
    return Place(new TGroupBox(caption, parent), name, left, top, width, height);
}

// A box of a regression range: the fit check box, the plot check box, the range label and the
// fields A and B with their arrows. The pre-edge and post-edge boxes differ only in names,
// captions and a pixel here and there.
struct RegressionBoxLayout
{
    struct CheckBox
    {
        QString caption;
        int top;
        int width;
    };

    const char *name;
    QString caption;
    int top;
    int height;
    const char *prefix; // of the controls' names: "Pre" gives PreChkBox, PlotPreChkBox, ...
    CheckBox fitBox;
    CheckBox plotBox;
    int rangeLabelTop;
    int fieldsTop; // the labels "A:" and "B:" stand 3 pixels lower
    int aArrowsLeft;
    int bArrowsLeft;
};

// In the order of the fields above.
// clang-format off
const RegressionBoxLayout preEdgeBox{
    "GroupBox1", u"pre-edge line"_s, 231, 120, "Pre",
    {u"Vor-Kanten-Gerade subtrahieren"_s, 15, 185}, {u"Vor-Kanten-Gerade zeichnen"_s, 38, 185},
    61, 83, 84, 197};
const RegressionBoxLayout postEdgeBox{
    "GroupBox2", u"post-edge curve"_s, 357, 118, "Post",
    {u"durch Nach-Kanten-Kurve dividieren"_s, 15, 214}, {u"Nach-Kanten-Kurve zeichnen"_s, 39, 198},
    62, 85, 85, 198};
// clang-format on

// The window's members that receive the controls of a regression box.
struct RegressionBoxControls
{
    QGroupBox *&box;
    QCheckBox *&fitBox;
    QCheckBox *&plotBox;
    QLabel *&rangeLabel;
    QLabel *&aLabel;
    QLineEdit *&aEdit;
    TUpDown *&aArrows;
    QLabel *&bLabel;
    QLineEdit *&bEdit;
    TUpDown *&bArrows;
};

void CreateRegressionBox(const TErrorGuard &errorGuard, QWidget *parent,
                         const RegressionBoxLayout &layout, const RegressionBoxControls &controls)
{
    const auto name = [&](const char *role) { return QByteArray(layout.prefix) + role; };
    QGroupBox *box =
        NewGroupBox(parent, layout.name, layout.caption, 11, layout.top, 225, layout.height);
    controls.box = box;
    controls.fitBox = NewCheckBox(box, name("ChkBox"), layout.fitBox.caption, 8, layout.fitBox.top,
                                  layout.fitBox.width);
    controls.plotBox = NewCheckBox(box, "Plot" + name("ChkBox"), layout.plotBox.caption, 8,
                                   layout.plotBox.top, layout.plotBox.width);
    controls.rangeLabel = NewLabel(box, name("RangeLabel"), u"Bereich für Regression:"_s, 8,
                                   layout.rangeLabelTop, 112);
    const int labelsTop = layout.fieldsTop + 3;
    controls.aLabel = NewLabel(box, name("ALabel"), u"A:"_s, 8, labelsTop, 11);
    controls.aEdit = NewEdit(box, name("AEdit"), 25, layout.fieldsTop);
    controls.aArrows =
        NewUpDown(errorGuard, box, name("AUpDown"), layout.aArrowsLeft, layout.fieldsTop);
    controls.bLabel = NewLabel(box, name("BLabel"), u"B:"_s, 122, labelsTop, 10);
    controls.bEdit = NewEdit(box, name("BEdit"), 138, layout.fieldsTop);
    controls.bArrows =
        NewUpDown(errorGuard, box, name("BUpDown"), layout.bArrowsLeft, layout.fieldsTop);
}

} // namespace

TMainForm::TMainForm(const TUiContext &context, QWidget *parent)
    : QMainWindow(parent), m_context(context), m_errorGuard(context.dialogs)
{
    setWindowTitle(u"Ondulis"_s);
    setFont(UiFonts::WindowFont());
    CreatePanel();
    CreateMenus();
    resize(417, 502 + menuBar()->sizeHint().height());
    SetTabOrder();
    AcceptFileDrops();
    FormCreate();
}

TMainForm::~TMainForm()
{
    FormDestroy();
}

void TMainForm::CreatePanel()
{
    auto *client = new QWidget(this);
    setCentralWidget(client);
    OptionsGroupBox = new TGroupBox(QString(), client);
    OptionsGroupBox->setObjectName(u"OptionsGroupBox"_s);
    // Only this box follows the window's size: 8 pixels from the top, left and bottom edges, 6
    // from the right one.
    auto *anchors = new QVBoxLayout(client);
    anchors->setContentsMargins(8, 8, 6, 8);
    anchors->addWidget(OptionsGroupBox);

    ObjectComboBox = Place(new TNameComboBox(OptionsGroupBox), "ObjectComboBox", 11, 0, 145, 21);
    ObjectComboBox->setCursor(Qt::PointingHandCursor);
    connect(ObjectComboBox, &QComboBox::activated, this,
            m_errorGuard.Guarded([this] { ObjectComboBoxSelect(); }), Qt::QueuedConnection);
    PlotChkBox = NewCheckBox(OptionsGroupBox, "PlotChkBox", u"Plotten"_s, 11, 27, 97);

    CreateValueGroupBox();
    CreateRegressionBox(m_errorGuard, OptionsGroupBox, preEdgeBox,
                        {GroupBox1, PreChkBox, PlotPreChkBox, PreRangeLabel, PreALabel, PreAEdit,
                         PreAUpDown, PreBLabel, PreBEdit, PreBUpDown});
    CreateRegressionBox(m_errorGuard, OptionsGroupBox, postEdgeBox,
                        {GroupBox2, PostChkBox, PlotPostChkBox, PostRangeLabel, PostALabel,
                         PostAEdit, PostAUpDown, PostBLabel, PostBEdit, PostBUpDown});
    CreateAlignGroupBox();
    CreatePictureGroupBox();
    m_edgeControls = std::make_unique<TEdgeControls>(OptionsGroupBox, 242, 50);
    BindSettingControls();

    m_fitBoxRules = std::make_unique<TFitBoxRules>(
        std::vector<TFitBoxRules::Box>{{&TSpectrumSettings::NormPre, PreChkBox},
                                       {&TSpectrumSettings::PlotNormPre, PlotPreChkBox},
                                       {&TSpectrumSettings::NormPost, PostChkBox},
                                       {&TSpectrumSettings::PlotNormPost, PlotPostChkBox}},
        m_errorGuard);
    m_numberFieldRules = std::make_unique<TNumberFieldRules>(m_context.dialogs);
    m_numberFieldRules->ShowMarker = [this](long double energy) {
        PlotSession->ShowMarker(energy);
    };
    m_numberFieldRules->HideMarker = [this] { PlotSession->HideMarker(); };
    m_numberFieldRules->AddRangeField(PreAEdit, PreAUpDown);
    m_numberFieldRules->AddRangeField(PreBEdit, PreBUpDown);
    m_numberFieldRules->AddRangeField(PostAEdit, PostAUpDown);
    m_numberFieldRules->AddRangeField(PostBEdit, PostBUpDown);
    m_numberFieldRules->AddShiftField(ShiftEdit, ShiftUpDown, ShiftUpDown2);
}

void TMainForm::CreateValueGroupBox()
{
    ValueGroupBox = NewGroupBox(OptionsGroupBox, "ValueGroupBox", u"Werte"_s, 11, 50, 225, 175);
    // The bevels show only their top edge: the fraction bar between numerator and denominator.
    for (QFrame **line : {&Line1Bevel, &Line2Bevel}) {
        *line = new QFrame(ValueGroupBox);
        (*line)->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    }
    Place(Line1Bevel, "Line1Bevel", 8, 40, 50, 2);
    Place(Line2Bevel, "Line2Bevel", 8, 72, 50, 2);
    NegateChkBox = NewCheckBox(ValueGroupBox, "NegateChkBox", u"negieren"_s, 8, 123, 83);
    LnChkBox = NewCheckBox(ValueGroupBox, "LnChkBox", u"natürlicher Logarithmus"_s, 8, 146, 130);
    Columns = std::make_unique<TColumnControls>(ValueGroupBox, Line1Bevel, Line2Bevel);
}

void TMainForm::CreateAlignGroupBox()
{
    GroupBox3 = NewGroupBox(OptionsGroupBox, "GroupBox3", u"align"_s, 242, 231, 152, 158);
    Label1 = Place(new QLabel(u"Verschiebe des Graphen um den Faktor (In Energie) Achtung: Die "
                              u"Bereiche für die Regressionen müssen entsprechend angepasst "
                              u"werden!"_s,
                              GroupBox3),
                   "Label1", 8, 15, 129, 78);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FitWrappedCaption(Label1);
    ShiftEdit = NewEdit(GroupBox3, "ShiftEdit", 25, 115);
    ShiftUpDown = NewUpDown(m_errorGuard, GroupBox3, "ShiftUpDown", 84, 115);
    ShiftUpDown2 = NewUpDown(m_errorGuard, GroupBox3, "ShiftUpDown2", 105, 115);
}

void TMainForm::CreatePictureGroupBox()
{
    GroupBox4 = NewGroupBox(OptionsGroupBox, "GroupBox4", QString(), 242, 395, 152, 80);
    Image = Place(new QLabel(GroupBox4), "Image", 1, 6, 148, 71);
    Image->setPixmap(QPixmap(u":/ondulis-name.png"_s));
    Image->setCursor(Qt::PointingHandCursor);
    Image->installEventFilter(this);
}

void TMainForm::CreateMenus()
{
    ProjektMenu = menuBar()->addMenu(u"Projekt"_s);
    ProjektMenu->setObjectName(u"ProjektMenu"_s);
    NeuMenu = AddCommand(ProjektMenu, "NeuMenu", u"Neu"_s, QKeySequence(Qt::CTRL | Qt::Key_N),
                         &TMainForm::NeuMenuClick);
    LadenMenu = AddCommand(ProjektMenu, "LadenMenu", u"Laden..."_s, QKeySequence(Qt::Key_F3),
                           &TMainForm::LadenMenuClick);
    SpeichernMenu = AddCommand(ProjektMenu, "SpeichernMenu", u"Speichern"_s,
                               QKeySequence(Qt::CTRL | Qt::Key_S), &TMainForm::SpeichernMenuClick);
    SpeichernUnterMenu = AddCommand(ProjektMenu, "SpeichernUnterMenu", u"Speichern unter..."_s,
                                    QKeySequence(Qt::Key_F2), &TMainForm::SpeichernUnterMenuClick);
    AddSeparator(ProjektMenu, "N1");
    CloseMenu = AddCommand(ProjektMenu, "CloseMenu", u"Beenden"_s,
                           QKeySequence(Qt::ALT | Qt::Key_F4), &TMainForm::CloseMenuClick);

    MessdatenMenu = menuBar()->addMenu(u"Messdaten"_s);
    MessdatenMenu->setObjectName(u"MessdatenMenu"_s);
    MessLadenMenu = AddCommand(MessdatenMenu, "MessLadenMenu", u"Laden..."_s,
                               QKeySequence(Qt::CTRL | Qt::Key_L), &TMainForm::MessLadenMenuClick);
    MessSourceMenu = AddCommand(MessdatenMenu, "MessSourceMenu", u"Quelldatei anzeigen..."_s,
                                QKeySequence(Qt::Key_F12), &TMainForm::MessSourceMenuClick);
    AddSeparator(MessdatenMenu, "N2");
    EntfernenMenu = AddCommand(MessdatenMenu, "EntfernenMenu", u"Entfernen"_s, QKeySequence(),
                               &TMainForm::EntfernenMenuClick);
    AddSeparator(MessdatenMenu, "N4");
    MittelnMenu = AddCommand(MessdatenMenu, "MittelnMenu", u"Mitteln"_s,
                             QKeySequence(Qt::CTRL | Qt::Key_M), &TMainForm::MittelnMenuClick);
    AusrichtenMenu =
        AddCommand(MessdatenMenu, "AusrichtenMenu", u"Ausrichten"_s,
                   QKeySequence(Qt::CTRL | Qt::Key_R), &TMainForm::AusrichtenMenuClick);
    KalibrierenMenu = AddCommand(MessdatenMenu, "KalibrierenMenu", u"Kalibrieren..."_s,
                                 QKeySequence(), &TMainForm::KalibrierenMenuClick);

    PlottenMenu = menuBar()->addMenu(u"Grafik"_s);
    PlottenMenu->setObjectName(u"PlottenMenu"_s);
    PlotMenu = AddCommand(PlottenMenu, "PlotMenu", u"Plotten"_s, QKeySequence(Qt::Key_F5),
                          &TMainForm::PlottMenuClick);
    AbleitungMenu = AddCommand(PlottenMenu, "AbleitungMenu", u"Ableitung zeigen"_s,
                               QKeySequence(Qt::Key_F6), &TMainForm::AbleitungMenuClick);
    AbleitungMenu->setCheckable(true);

    HilfeMenu = menuBar()->addMenu(u"?"_s);
    HilfeMenu->setObjectName(u"HilfeMenu"_s);
    BedienungMenu = AddCommand(HilfeMenu, "BedienungMenu", u"Bedienung..."_s,
                               QKeySequence(Qt::Key_F1), &TMainForm::BedienungMenuClick);
    AddSeparator(HilfeMenu, "N3");
    InfoMenu = AddCommand(HilfeMenu, "InfoMenu", u"Info..."_s, QKeySequence(Qt::CTRL | Qt::Key_F1),
                          &TMainForm::InfoMenuClick);
}

QAction *TMainForm::AddCommand(QMenu *menu, const char *name, const QString &caption,
                               const QKeySequence &shortcut, void (TMainForm::*command)())
{
    QAction *action = MenuItems::Add(menu, name, caption, shortcut);
    connect(action, &QAction::triggered, this,
            m_errorGuard.Guarded([this, command] { (this->*command)(); }), Qt::QueuedConnection);
    return action;
}

void TMainForm::AddSeparator(QMenu *menu, const char *name)
{
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

// The column boxes of "Werte" come between the logarithm box and the plot box.
void TMainForm::SetTabOrder()
{
    QList<QWidget *> order{ObjectComboBox, NegateChkBox, LnChkBox};
    order << Columns->CheckBoxesInTabOrder();
    order << QList<QWidget *>{PlotChkBox, PreChkBox, PlotPreChkBox, PreAEdit,       PreBEdit,
                              PostAEdit,  PostBEdit, PostChkBox,    PlotPostChkBox, ShiftEdit};
    order << m_edgeControls->InTabOrder();
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    return m_errorGuard.RunHandler([&] {
        if (watched == Image && event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton &&
                Image->rect().contains(mouse->position().toPoint()))
                QMetaObject::invokeMethod(this, m_errorGuard.Guarded([this] { InfoMenuClick(); }),
                                          Qt::QueuedConnection);
        }
        return QMainWindow::eventFilter(watched, event);
    });
}

// Files dropped anywhere on the window are loaded; the number fields take no dropped text,
// which would pass by their key filter.
void TMainForm::AcceptFileDrops()
{
    setAcceptDrops(true);
    for (QLineEdit *field : findChildren<QLineEdit *>())
        field->setAcceptDrops(false);
}

// A drop copies, never moves: a file manager would delete a moved file.
void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    m_errorGuard.Run([&] {
        if (TFileDrop::FromMimeData(*event->mimeData()).kind == TFileDrop::Kind::Nothing ||
            !(event->possibleActions() & Qt::CopyAction))
            return;
        event->setDropAction(Qt::CopyAction);
        event->accept();
    });
}

// The files are loaded after the drop has ended, as a posted command like the menu's: the
// program the files come from does not wait for the loading, and errors reach the error box.
void TMainForm::dropEvent(QDropEvent *event)
{
    m_errorGuard.Run([&] {
        const TFileDrop drop = TFileDrop::FromMimeData(*event->mimeData());
        if (drop.kind == TFileDrop::Kind::Nothing || !(event->possibleActions() & Qt::CopyAction))
            return;
        event->setDropAction(Qt::CopyAction);
        event->accept();
        QMetaObject::invokeMethod(this,
                                  m_errorGuard.Guarded([this, drop] { LoadDroppedFiles(drop); }),
                                  Qt::QueuedConnection);
    });
}

void TMainForm::OpenStartFiles(const QStringList &fileNames)
{
    if (fileNames.isEmpty())
        return;
    QStringList absolute;
    for (const QString &fileName : fileNames)
        absolute.append(QFileInfo(fileName).absoluteFilePath());
    const TFileDrop files = TFileDrop::FromFileNames(absolute);
    const auto open = [this, files] {
        if (files.kind == TFileDrop::Kind::Nothing)
            throw EOndulisError("Ein Projekt kann nur allein geöffnet werden, nicht zusammen mit "
                                "anderen Dateien.");
        LoadDroppedFiles(files);
    };
    QMetaObject::invokeMethod(this, m_errorGuard.Guarded(open), Qt::QueuedConnection);
}

// An unreadable file ends the loading; the files before it stay loaded. A project that is not
// there is an error, as the dialog lets only existing files through (reading one gives an empty
// project).
void TMainForm::LoadDroppedFiles(const TFileDrop &drop)
{
    if (drop.kind == TFileDrop::Kind::Project) {
        const std::string fileName = FilePath(drop.fileNames.front());
        ::close(FileErrors::OpenForReading(fileName));
        if (MayDiscardProject())
            LoadProject(fileName);
        return;
    }
    for (const QString &fileName : drop.fileNames)
        LoadMeasurement(FilePath(fileName));
}

void TMainForm::FormCreate()
{
    XasList = std::make_unique<TXasObjList>();
    PlotSession = std::make_unique<TPlotSession>(*XasList);
    PlotSession->SetPlotViewFactory(
        TPlotForm::Factory(m_context.dialogs,
                           {[this](int x, int y, int height) { RemovePointAt(x, y, height); },
                            [this] { UndoPointRemoval(); }, [this] { RestorePoints(); }},
                           [this](const std::string &fileName) {
                               return MeasurementPathText(fileName, ProjectFileName);
                           }));
    NeuMenuClick();
}

// The field rules would otherwise still reach the plot while the fields are destroyed; the plot
// refers to the list.
void TMainForm::FormDestroy()
{
    m_numberFieldRules.reset();
    PlotSession.reset();
    XasList.reset();
}

void TMainForm::GetOptions(const TXasObject *xas)
{
    if (!xas) {
        ResetOptions();
        return;
    }
    BuildColumnControls(static_cast<int>(xas->Data().Columns.size()));
    Columns->Show(*xas);
    PlotChkBox->setChecked(xas->Selected());
    m_settingControls.Show(xas->Settings());
    m_edgeControls->ShowUsed(xas);
}

void TMainForm::ResetOptions()
{
    BuildColumnControls(0);
    PlotChkBox->setChecked(false);
    m_settingControls.Show(TSpectrumSettings());
    m_edgeControls->ShowUsed(nullptr);
}

void TMainForm::SetOptions(TXasObject &xas) const
{
    Columns->Store(xas);
    xas.SetSelected(PlotChkBox->isChecked());
    m_settingControls.Store(xas);
}

// In this order the fit box rules show any stored combination of fit flags consistently.
// Every setting's control is named in its line of SpectrumSettingsTable.
void TMainForm::BindSettingControls()
{
    m_settingControls.BindTable(*this);
}

void TMainForm::BuildColumnControls(int n)
{
    if (n == Columns->Count())
        return;
    Columns->Build(n);
    SetTabOrder();
}

// The project is read aside, so that one that cannot be read whole leaves the open project as
// it was; the error goes on to the error box.
void TMainForm::LoadProject(const std::string &fileName)
{
    TXasObjList read;
    read.LoadFromFile(fileName);
    XasList->Clear();
    m_pointRemovals.Clear();
    XasList->AppendAll(read);
    ProjectFileName = fileName;
    ShowFirstSpectrum();
    m_savedProject = TProjectSnapshot(*XasList);
    RefreshPlotWindow();
}

// Drawing the plot again brings its window to the front; the command came from this window,
// which keeps the focus.
void TMainForm::RefreshPlotWindow()
{
    PlotSession->RefreshShownPlot();
    if (isVisible())
        activateWindow();
}

// The controls go into the spectrum they show first. Controls or settings that cannot be stored
// or written hold a change as well: saving them would meet the error.
bool TMainForm::ProjectModified() const
{
    try {
        const TXasObject *shown = SelectedXas();
        if (!shown)
            return TProjectSnapshot(*XasList) != m_savedProject;
        // The controls go into a copy: asking changes nothing.
        const std::unique_ptr<TXasObject> edited = shown->Copy();
        SetOptions(*edited);
        return TProjectSnapshot(*XasList, ObjectComboBox->currentIndex(), *edited) !=
               m_savedProject;
    } catch (const EOndulisError &) {
        return true;
    }
}

bool TMainForm::MayDiscardProject()
{
    if (!ProjectModified())
        return true;
    switch (m_context.dialogs.AskYesNoCancel(this, u"Ondulis"_s,
                                             u"Änderungen am Projekt speichern?"_s)) {
    case QMessageBox::Yes:
        return SaveProject(false);
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void TMainForm::ShowFirstSpectrum()
{
    FillObjectComboBox();
    if (ObjectComboBox->count() > 0) {
        ObjectComboBox->setCurrentIndex(0);
        GetOptions(&XasList->Xas(0));
    }
    ShownIndex = ObjectComboBox->currentIndex();
}

// The box is refilled without a selection; the command then selects what it shows.
void TMainForm::FillObjectComboBox()
{
    std::vector<std::string> names;
    XasList->GetNames(names);
    ObjectComboBox->clear();
    for (size_t i = 0; i < names.size(); ++i) {
        const QString name = AnsiText::Decode(names[i]);
        const QString path =
            MeasurementPathText(XasList->Xas(static_cast<int>(i)).FileName(), ProjectFileName);
        ObjectComboBox->addItem(name, QVariant());
        ObjectComboBox->setItemData(ObjectComboBox->count() - 1,
                                    path.isEmpty() ? name : name + u'\n' + path, Qt::ToolTipRole);
    }
    ObjectComboBox->setCurrentIndex(-1);
}

TXasObject *TMainForm::SelectedXas() const
{
    const int index = ObjectComboBox->currentIndex();
    return index >= 0 ? &XasList->Xas(index) : nullptr;
}

void TMainForm::NeuMenuClick()
{
    if (!MayDiscardProject())
        return;
    XasList->Clear();
    m_pointRemovals.Clear();
    FillObjectComboBox();
    GetOptions(nullptr);
    ProjectFileName.clear();
    m_savedProject = TProjectSnapshot();
    RefreshPlotWindow();
}

void TMainForm::LadenMenuClick()
{
    if (!MayDiscardProject())
        return;
    const QString fileName = m_context.dialogs.GetOpenFileName(
        this, u"Projekt laden..."_s, projectFilter, {.fileMustExist = true});
    if (fileName.isEmpty())
        return;
    LoadProject(FilePath(fileName));
    m_context.dialogs.NoteFileUsed(fileName);
}

void TMainForm::SpeichernMenuClick()
{
    SaveProject(false);
}

void TMainForm::SpeichernUnterMenuClick()
{
    SaveProject(true);
}

// Relative measurement names are rewritten for the new project's folder, so that a project
// saved elsewhere still finds its measurements.
bool TMainForm::SaveProject(bool askName)
{
    if (TXasObject *xas = SelectedXas())
        SetOptions(*xas);
    const QString ownFile = QFile::decodeName(QByteArray::fromStdString(ProjectFileName));
    QString fileName = askName ? QString() : ownFile;
    if (fileName.isEmpty()) {
        fileName = m_context.dialogs.GetSaveFileName(this, u"Projekt speichern..."_s, projectFilter,
                                                     u"xas"_s, {.overwritePrompt = true}, ownFile);
        if (fileName.isEmpty())
            return false;
    }
    ProjectFile::SaveAs(XasList->Spectra(), FilePath(fileName), ProjectFileName);
    ProjectFileName = FilePath(fileName);
    m_savedProject = TProjectSnapshot(*XasList);
    m_context.dialogs.NoteFileUsed(fileName);
    return true;
}

void TMainForm::CloseMenuClick()
{
    close();
}

// Closing by the menu, the window's button or the desktop asks about unsaved changes first; an
// error while saving keeps the window open.
void TMainForm::closeEvent(QCloseEvent *event)
{
    bool mayClose = false;
    m_errorGuard.Run([&] { mayClose = MayDiscardProject(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

void TMainForm::MessLadenMenuClick()
{
    const QString fileName = m_context.dialogs.GetOpenFileName(
        this, u"Messdaten laden..."_s, u"Alle Dateien (*.*)|*.*"_s, {.fileMustExist = true});
    if (fileName.isEmpty())
        return;
    LoadMeasurement(FilePath(fileName));
    m_context.dialogs.NoteFileUsed(fileName);
}

// A file of several scans asks which of them to load; each chosen scan becomes a spectrum.
void TMainForm::LoadMeasurement(const std::string &fileName)
{
    TXasObject *shown = SelectedXas();
    if (shown)
        SetOptions(*shown);
    std::string leftOut;
    const std::vector<TScanInfo> scans = ScanFiles::KeyedScans(fileName, &leftOut);
    // Parts of a damaged HDF5 file that cannot be read are said before anything is chosen.
    if (!leftOut.empty())
        m_context.dialogs.MessageBox(this, u"Warnung"_s, AnsiText::Decode(leftOut),
                                     QMessageBox::Warning);
    std::vector<std::string> keys;
    bool merge = false;
    if (scans.size() > 1) {
        for (const int chosen :
             m_context.dialogs.ChooseScansToMerge(this, AnsiText::Decode(fileName), scans, merge))
            keys.push_back(scans[static_cast<size_t>(chosen)].Key);
        if (keys.empty())
            return;
    } else {
        keys.emplace_back();
    }
    QStringList warnings;
    const std::string shownName = AnsiText::Decode(fileName).toStdString();
    for (TScan &scan : ScanFiles::ReadScans(fileName, keys)) {
        const std::string warning =
            MissingDataWarning::For(shownName, AnsiText::Decode(scan.Key).toStdString(),
                                    scan.Data->Columns.size(), scan.Data->Values.RowCount());
        if (!warning.empty())
            warnings << QString::fromStdString(warning);
        XasList->Append(std::make_unique<TXasObject>(fileName, std::move(scan)));
    }
    ShowLastSpectrum();
    // Shown before the merge, so that a merge that fails leaves the box listing the scans.
    if (merge) {
        MergeLoadedScans(keys.size(), shown);
        ShowLastSpectrum();
    }
    // Any file loads; one that holds no measurement (a picture, say) is still said.
    if (!warnings.isEmpty())
        m_context.dialogs.MessageBox(this, u"Warnung"_s, warnings.join(u'\n'),
                                     QMessageBox::Warning);
}

// The viewer is created on first use even when there is nothing to show.
void TMainForm::MessSourceMenuClick()
{
    if (!SourceForm)
        SourceForm = new TSourceForm(m_context.dialogs, this);
    const TXasObject &xas = XasList->Xas(ObjectComboBox->currentIndex());
    if (!xas.MergeMembers.empty())
        throw EOndulisError(xas.DisplayName() + " ist berechnet und hat keine Quelldatei");
    SourceForm->ShowFile(ProjectFile::MeasurementPath(xas.FileName(), ProjectFileName),
                         xas.ScanKey());
}

// The settings shown belonged to the removed spectrum, so they are not stored anywhere.
void TMainForm::EntfernenMenuClick()
{
    const int index = ObjectComboBox->currentIndex();
    TXasObject &removed = XasList->Xas(index);
    XasList->RemoveAt(index);
    m_pointRemovals.Forget(removed);
    ObjectComboBox->removeItem(index);
    if (ObjectComboBox->count() == 0) {
        GetOptions(nullptr);
    } else {
        ObjectComboBox->setCurrentIndex(0);
        GetOptions(&XasList->Xas(0));
    }
    ShownIndex = 0;
    RefreshPlotWindow();
}

void TMainForm::PlottMenuClick()
{
    if (TXasObject *xas = SelectedXas())
        SetOptions(*xas);
    // A merge follows its members' settings as they are now, as the project reopens it.
    MergedSpectrum::RecomputeAll(XasList->Spectra());
    PlotSession->Plot();
    m_edgeControls->ShowPlotted(SelectedXas());
}

std::vector<TXasObject *> TMainForm::PlottedSpectra() const
{
    std::vector<TXasObject *> plotted;
    for (TXasObject *xas : XasList->Spectra())
        if (xas->Selected())
            plotted.push_back(xas);
    return plotted;
}

void TMainForm::ShowAndPlot(int index)
{
    FillObjectComboBox();
    ObjectComboBox->setCurrentIndex(index);
    GetOptions(&XasList->Xas(index));
    ShownIndex = index;
    PlottMenuClick();
}

void TMainForm::ShowLastSpectrum()
{
    FillObjectComboBox();
    ObjectComboBox->setCurrentIndex(ObjectComboBox->count() - 1);
    GetOptions(&XasList->Xas(ObjectComboBox->currentIndex()));
    ShownIndex = ObjectComboBox->currentIndex();
}

// Repeats merged as they are loaded take the columns, ln and negation of the spectrum shown
// before, when it has the same columns: a user sets them on one scan and loads its repeats.
void TMainForm::MergeLoadedScans(size_t count, const TXasObject *shown)
{
    std::vector<TXasObject *> members = XasList->Spectra();
    members.erase(members.begin(), members.end() - static_cast<std::ptrdiff_t>(count));
    for (TXasObject *member : members) {
        if (shown && shown->Data().Columns == member->Data().Columns) {
            TSpectrumSettings settings = member->Settings();
            settings.ZSelected = shown->Settings().ZSelected;
            settings.NSelected = shown->Settings().NSelected;
            settings.Ln = shown->Settings().Ln;
            settings.Negate = shown->Settings().Negate;
            member->SetSettings(settings);
        }
    }
    XasList->Append(MergedSpectrum::Create(members));
}

void TMainForm::MittelnMenuClick()
{
    if (TXasObject *xas = SelectedXas())
        SetOptions(*xas);
    const std::vector<TXasObject *> members = PlottedSpectra();
    if (members.size() < 2)
        throw EOndulisError("Zum Mitteln bei mindestens zwei Einträgen „Plotten“ ankreuzen");
    XasList->Append(MergedSpectrum::Create(members));
    ShowAndPlot(XasList->Count() - 1);
}

void TMainForm::AusrichtenMenuClick()
{
    TXasObject *reference = SelectedXas();
    if (!reference)
        throw EOndulisError("Zum Ausrichten die Referenz in der Liste wählen");
    SetOptions(*reference);
    ListAlignment::AlignSelected(*XasList, ObjectComboBox->currentIndex());
    ShowAndPlot(ObjectComboBox->currentIndex());
}

// The reference keeps its place in the list and the others keep their places relative to it.
void TMainForm::KalibrierenMenuClick()
{
    TXasObject *reference = SelectedXas();
    if (!reference)
        throw EOndulisError("Zum Kalibrieren die Referenz in der Liste wählen");
    SetOptions(*reference);
    const QString text = m_context.dialogs.AskText(
        this, u"Kalibrieren"_s, u"Kantenenergie E0 der gewählten Messung:"_s, QString());
    if (text.isEmpty())
        return;
    const long double energy = NumberText::StrToFloat(text.toStdString());
    const long double moved = SpectrumAlignment::Calibrate(*reference, energy);
    for (TXasObject *xas : PlottedSpectra())
        if (xas != reference)
            xas->Set(&TSpectrumSettings::Shift, static_cast<double>(xas->Settings().Shift + moved));
    ShowAndPlot(ObjectComboBox->currentIndex());
}

void TMainForm::RemovePointAt(int x, int y, int height)
{
    TXasObject *xas = SelectedXas();
    if (!xas || !xas->Selected())
        throw EOndulisError("Punkte entfernen: das gezeigte Spektrum ist nicht geplottet");
    SetOptions(*xas);
    const TPlotState &plot = PlotSession->PlotState();
    if (const auto point =
            PointPicking::Nearest(*xas, plot.Transform(), height, plot.Series, x, y)) {
        m_pointRemovals.Remove(*xas, *point);
        PlottMenuClick();
    }
}

void TMainForm::UndoPointRemoval()
{
    if (m_pointRemovals.UndoLast())
        PlottMenuClick();
}

void TMainForm::RestorePoints()
{
    if (TXasObject *xas = SelectedXas()) {
        m_pointRemovals.RestoreAll(*xas);
        PlottMenuClick();
    }
}

// The plot shows each spectrum's derivative, with its E0 marked, or its values again; a plot
// already made is drawn anew.
void TMainForm::AbleitungMenuClick()
{
    PlotSession->SetSeries(AbleitungMenu->isChecked() ? TSeries::Derivative : TSeries::Value);
    if (PlotSession->PlotForm())
        PlottMenuClick();
}

void TMainForm::BedienungMenuClick()
{
    DesktopShell::ShellOpen(m_context, DesktopShell::ManualPath());
}

void TMainForm::InfoMenuClick()
{
    ShowAbout(u"Plotter zum Auswerten von XAS-Messdaten."_s, QPixmap(), this, m_context);
}

// When the controls cannot be stored, the box goes back to the spectrum they still show.
void TMainForm::ObjectComboBoxSelect()
{
    try {
        SetOptions(XasList->Xas(ShownIndex));
    } catch (...) {
        ObjectComboBox->setCurrentIndex(ShownIndex);
        throw;
    }
    const int index = ObjectComboBox->currentIndex();
    GetOptions(&XasList->Xas(index));
    ShownIndex = index;
}
