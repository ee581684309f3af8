#include "TErrorGuard.h"

#include "IDialogs.h"
#include "TApplication.h"
#include "platform/ErrorText.h"

#include <QApplication>

void TErrorGuard::ShowError(const std::string &message) const
{
    dialogs->messageBox(QApplication::activeWindow(), TApplication::Title(),
                        QString::fromStdString(ErrorText::WithFinalPeriod(message)),
                        QMessageBox::Critical);
}
