#include "TApplication.h"

#include "IDialogs.h"
#include "platform/ErrorText.h"

#include <QLibraryInfo>
#include <QtDebug>

#include <string>

namespace {

// Kept apart from QGuiApplication::applicationDisplayName, which Qt would append to the
// caption of every window.
QString &ApplicationTitle()
{
    static QString title = QStringLiteral("Ondulis");
    return title;
}

void ShowErrorBox(const std::string &message)
{
    Dialogs().messageBox(QApplication::activeWindow(), TApplication::Title(),
                         QString::fromStdString(ErrorText::WithFinalPeriod(message)),
                         QMessageBox::Critical);
}

} // namespace

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (qtTranslation.load(QStringLiteral("qtbase_de"), folder))
        installTranslator(&qtTranslation);
    else
        qWarning("Cannot load Qt's German translation qtbase_de.qm from %s.", qPrintable(folder));
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    std::string message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        message = error.what();
    }
    // The box runs its own event loop, so it is shown only after the exception is finished with.
    // Showing it is the handling of the event.
    ShowErrorBox(message);
    return true;
}

QString TApplication::Title()
{
    return ApplicationTitle();
}

void TApplication::SetTitle(const QString &title)
{
    ApplicationTitle() = title;
}

void TApplication::ShowException(const std::exception &error)
{
    ShowErrorBox(error.what());
}
