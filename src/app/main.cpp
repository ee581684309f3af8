#include "platform/NumberText.h"
#include "ui/TApplication.h"
#include "ui/frmMain.h"

// The program takes no command-line arguments; Qt's own options are the platform's business.
int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ondulis"));
    TApplication::SetTitle(QStringLiteral("Ondulis"));
    NumberText::InitDecimalSeparatorFromLocale();
    TMainForm mainForm;
    mainForm.show();
    return app.exec();
}
