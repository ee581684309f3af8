// Times the desktop program's "Projekt laden" and "Plotten" (F5) on a project: from the command
// until the plot window has been painted. Prints the milliseconds of loading, of plotting and of
// both. Run it with QT_QPA_PLATFORM=offscreen or under Xvfb:
//
//   desktop_load_plot PROJECT
//
// The open dialog answers with PROJECT; any error box ends the run with its text and status 1.
#include "model/TPlotSession.h"
#include "ui/IDialogs.h"
#include "ui/TApplication.h"
#include "ui/frmMain.h"
#include "ui/frmPlot.h"

#include <QElapsedTimer>
#include <QEvent>

#include <cstdio>
#include <cstdlib>

namespace {

class ProjectDialogs : public IDialogs
{
public:
    explicit ProjectDialogs(QString project) : project(std::move(project)) {}

    QString GetOpenFileName(QWidget *, const QString &, const QString &, FileDialogOptions) override
    {
        return project;
    }
    QString GetSaveFileName(QWidget *, const QString &, const QString &, const QString &,
                            FileDialogOptions, const QString &) override
    {
        return {};
    }
    void MessageBox(QWidget *, const QString &caption, const QString &text,
                    QMessageBox::Icon) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
        std::exit(1);
    }
    QMessageBox::StandardButton AskYesNoCancel(QWidget *, const QString &, const QString &) override
    {
        return QMessageBox::No;
    }
    void Beep() override {}
    QFont ChooseFont(QWidget *, const QFont &initial, bool &ok) override
    {
        ok = false;
        return initial;
    }
    QList<int> ChooseScans(QWidget *, const QString &, const std::vector<TScanInfo> &) override
    {
        return {};
    }

private:
    QString project;
};

// Notes the first paint of the watched widget.
class PaintWatch : public QObject
{
public:
    bool painted = false;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// The picture is the last control of the plot window that paints; once it has, the window is
// on the screen as the user sees it.
void WaitForPaint(QWidget &window)
{
    PaintWatch watch;
    QWidget *image = window.findChild<QWidget *>(QStringLiteral("Image"));
    image->installEventFilter(&watch);
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    image->removeEventFilter(&watch);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: desktop_load_plot PROJECT\n");
        return 2;
    }
    ProjectDialogs dialogs(QString::fromLocal8Bit(argv[1]));
    TApplication app(argc, argv, dialogs);
    TMainForm mainForm({dialogs, [](const QUrl &) { return false; }});
    mainForm.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    mainForm.LadenMenuClick();
    QCoreApplication::processEvents();
    const qint64 loaded = timer.elapsed();
    mainForm.PlottMenuClick();
    auto *plotForm = dynamic_cast<TPlotForm *>(mainForm.PlotSession->PlotForm());
    if (!plotForm) {
        std::fprintf(stderr, "no plot window\n");
        return 1;
    }
    WaitForPaint(*plotForm);
    const qint64 total = timer.elapsed();
    std::printf("load %lld ms, plot %lld ms, load + plot %lld ms\n", static_cast<long long>(loaded),
                static_cast<long long>(total - loaded), static_cast<long long>(total));
    return 0;
}
