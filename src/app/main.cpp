#include "ui/ApplicationTitle.h"
#include "ui/DesktopShell.h"
#include "ui/LocaleSeparator.h"
#include "ui/TApplication.h"
#include "ui/TQtDialogs.h"
#include "ui/frmMain.h"

#include <QLocale>

// The program takes no command-line arguments; Qt's own options are the platform's business.
int main(int argc, char *argv[])
{
    TQtDialogs dialogs;
    TApplication app(argc, argv, dialogs);
    QApplication::setApplicationName(QStringLiteral("Ondulis"));
    ApplicationTitle::Set(QStringLiteral("Ondulis"));
    LocaleSeparator::InitFromLocale(QLocale::system());
    TMainForm mainForm({dialogs, DesktopShell::OpenUrl});
    mainForm.show();
    return app.exec();
}
