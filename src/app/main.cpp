#include "model/Hdf5ReaderLookup.h"
#include "ui/ApplicationTitle.h"
#include "ui/DesktopShell.h"
#include "ui/LocaleSeparator.h"
#include "ui/TApplication.h"
#include "ui/TQtDialogs.h"
#include "ui/frmMain.h"

#include <QLocale>

// The arguments left after Qt's own options are files to open, as the file manager passes them.
int main(int argc, char *argv[])
{
    Hdf5ReaderLookup::AddRunningProgramFolder();
    TQtDialogs dialogs;
    TApplication app(argc, argv, dialogs);
    QApplication::setApplicationName(QStringLiteral("Ondulis"));
    ApplicationTitle::Set(QStringLiteral("Ondulis"));
    LocaleSeparator::InitFromLocale(QLocale::system());
    TMainForm mainForm({dialogs, DesktopShell::OpenUrl});
    mainForm.show();
    mainForm.OpenStartFiles(QApplication::arguments().mid(1));
    return app.exec();
}
