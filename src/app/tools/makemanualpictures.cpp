// Draws the manual's pictures from the real program: the main window with the example project,
// the plot window after "Plotten" and the source viewer as PNG, rendered offscreen at their
// design sizes, the scan dialog for a multi-scan text file, and the example plot as vectors (a
// QPicture that the manual draws into its PDF). Usage: makemanualpictures EXAMPLE_PROJECT
// OUTPUT_DIR SCAN_FILE

#include "model/ScanFiles.h"
#include "model/TPlotSession.h"
#include "platform/LabelFontFile.h"
#include "platform/NumberText.h"
#include "platform/TVectorCanvas.h"
#include "ui/IDialogs.h"
#include "ui/QtColor.h"
#include "ui/TApplication.h"
#include "ui/TScanDialog.h"
#include "ui/frmMain.h"
#include "ui/frmPlot.h"
#include "ui/frmSource.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QPicture>
#include <QPolygonF>

#include <cstdio>
#include <variant>

namespace {

// No dialog may open while the pictures are made: a question would wait for ever offscreen.
class TRefusingDialogs : public IDialogs
{
public:
    // Set by Refuse and never reset; main reads it last, so a single refused dialog makes the exit
    // status 1 even when all the pictures were written.
    bool failed = false;

    QString GetOpenFileName(QWidget *, const QString &title, const QString &,
                            FileDialogOptions) override
    {
        return Refuse(title);
    }
    QString GetSaveFileName(QWidget *, const QString &title, const QString &, const QString &,
                            FileDialogOptions, const QString &) override
    {
        return Refuse(title);
    }
    void MessageBox(QWidget *, const QString &, const QString &text, QMessageBox::Icon) override
    {
        Refuse(text);
    }
    QMessageBox::StandardButton AskYesNoCancel(QWidget *, const QString &,
                                               const QString &text) override
    {
        Refuse(text);
        return QMessageBox::Cancel;
    }
    QList<int> ChooseScans(QWidget *, const QString &fileName,
                           const std::vector<TScanInfo> &) override
    {
        Refuse(fileName);
        return {};
    }
    void Beep() override {}
    // Answers like a cancelled font dialog, with the initial font and ok false; it does not go
    // through Refuse and so does not fail the run.
    QFont ChooseFont(QWidget *, const QFont &initial, bool &ok) override
    {
        ok = false;
        return initial;
    }

private:
    // The null string returned here is the result of the two file name methods; the other callers
    // drop it and give their own answer.
    QString Refuse(const QString &what)
    {
        std::fprintf(stderr, "makemanualpictures: %s\n", qPrintable(what));
        failed = true;
        return {};
    }
};

// Finds a window by its type, because main gets no pointer from the menu handlers. The result is
// null when there is no such window, which SaveWindow then reports as a picture it cannot write.
template <typename Window> Window *TopLevel()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<Window *>(widget))
            return window;
    return nullptr;
}

bool SaveWindow(QWidget *window, const QDir &folder, const char *name)
{
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (window && window->grab().save(path, "PNG"))
        return true;
    std::fprintf(stderr, "makemanualpictures: cannot write %s\n", qPrintable(path));
    return false;
}

QColor Colour(TColor color)
{
    return QColor::fromRgb(TColorToQRgb(color));
}

// The shapes of a vector picture with QPainter; the label face is the program's own copy of
// DejaVu Sans, so the figure does not depend on the fonts of the machine.
void Paint(QPainter &painter, const TVectorPicture &picture)
{
    // fromRawData wraps the bytes without copying them, so they must stay in memory as long as Qt
    // uses the font.
    const int fontId = QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
        reinterpret_cast<const char *>(LabelFontFile::Bytes), LabelFontFile::Size));
    QFont font(QFontDatabase::applicationFontFamilies(fontId).value(0));
    // Set in pixels, since a size in points would change with the resolution of the paint device
    // while the shapes' coordinates would not.
    font.setPixelSize(picture.FontSize);
    painter.setFont(font);
    painter.setRenderHint(QPainter::Antialiasing);
    // The order of the list matters: a later shape covers an earlier one where they overlap.
    for (const TVectorPicture::Shape &shape : picture.Shapes) {
        if (const auto *path = std::get_if<TVectorPicture::Path>(&shape)) {
            QPolygonF line;
            for (const TCanvasPoint &p : path->Points)
                line << QPointF(static_cast<qreal>(p.x), static_cast<qreal>(p.y));
            // With a flat cap a line stops at its end point; QPen's default square cap would
            // lengthen it by half the pen's width, here 0.5.
            painter.setPen(QPen(Colour(path->Color), 1, Qt::SolidLine, Qt::FlatCap));
            painter.drawPolyline(line);
        } else if (const auto *box = std::get_if<TVectorPicture::Box>(&shape)) {
            painter.fillRect(QRectF(static_cast<qreal>(box->Left), static_cast<qreal>(box->Top),
                                    static_cast<qreal>(box->Width),
                                    static_cast<qreal>(box->Height)),
                             Colour(box->Color));
        } else {
            // std::get throws std::bad_variant_access for anything but a Text, so a new kind of
            // shape needs its own branch before this one.
            const auto &text = std::get<TVectorPicture::Text>(shape);
            painter.setPen(Colour(text.Color));
            painter.drawText(
                QPointF(static_cast<qreal>(text.Left), static_cast<qreal>(text.Baseline)),
                QString::fromStdString(text.Characters));
        }
    }
}

// The plot is drawn in two passes: PaintPlot records its shapes in a canvas of the plot's size,
// then Paint replays them into the QPicture.
bool SaveVectorPlot(TPlotSession &plot, const QDir &folder, const char *name)
{
    const TPlotState &state = plot.PlotState();
    TVectorCanvas canvas(state.PlotWidth, state.PlotHeight);
    plot.PaintPlot(canvas);
    QPicture picture;
    // makemanual sizes the figure by this box, so it covers the whole plot area and not just the
    // parts drawn on. A plot 1120 wide, for example, is scaled there by 560 / 1120 = 0.5.
    picture.setBoundingRect(QRect(0, 0, state.PlotWidth, state.PlotHeight));
    QPainter painter(&picture);
    Paint(painter, canvas.Picture());
    // The recording must be finished before the picture is saved; the painter's destructor would
    // run too late, after save.
    painter.end();
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (picture.save(path))
        return true;
    std::fprintf(stderr, "makemanualpictures: cannot write %s\n", qPrintable(path));
    return false;
}

bool SaveScanDialog(const char *scanFile, const QDir &folder, const char *name)
{
    // The dialog gets the bare file name, "scans.txt" for "/tmp/work/scans.txt", so the picture
    // does not show a folder of the building machine.
    TScanDialog dialog(QFileInfo(QString::fromLocal8Bit(scanFile)).fileName(),
                       ScanFiles::ListScans(scanFile));
    // show returns at once, where exec would wait for an answer that cannot come offscreen.
    dialog.show();
    return SaveWindow(&dialog, folder, name);
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to come before the application object, as Qt picks its platform plugin while that is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TRefusingDialogs dialogs;
    TApplication app(argc, argv, dialogs);
    if (argc != 4) {
        std::fprintf(stderr, "usage: makemanualpictures EXAMPLE_PROJECT OUTPUT_DIR SCAN_FILE\n");
        return 2;
    }
    // A fixed comma, set before the project is loaded and drawn, keeps the pictures independent of
    // the machine's locale.
    NumberText::SetDecimalSeparator(',');
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    TMainForm mainForm({dialogs, [](const QUrl &) { return false; }});
    mainForm.show();
    mainForm.LoadProject(argv[1]);
    // The results are collected instead of ending at the first failure, so one run reports every
    // picture that could not be written.
    const bool mainSaved = SaveWindow(&mainForm, folder, "hauptfenster.png");
    mainForm.PlottMenuClick();
    TPlotForm *plotForm = TopLevel<TPlotForm>();
    const bool plotSaved = SaveWindow(plotForm, folder, "grafikfenster.png");
    mainForm.MessSourceMenuClick();
    const bool sourceSaved = SaveWindow(TopLevel<TSourceForm>(), folder, "quelldatei.png");
    bool vectorSaved = false;
    // Without a plot window the session is not touched; vectorSaved stays false and the exit
    // status becomes 1.
    if (plotForm)
        vectorSaved = SaveVectorPlot(*mainForm.PlotSession, folder, "beispielgrafik.pic");
    const bool scansSaved = SaveScanDialog(argv[3], folder, "scandialog.png");
    return mainSaved && plotSaved && sourceSaved && scansSaved && vectorSaved && !dialogs.failed
               ? 0
               : 1;
}
