#include "TErrorGuard.h"

#include "IDialogs.h"
#include "TApplication.h"
#include "platform/ErrorText.h"

#include <QApplication>

void TErrorGuard::ShowError(const std::string &message, const std::string &where) const
{
    std::string text = ErrorText::WithFinalPeriod(message);
    if (!where.empty())
        text += "\n" + where;
    dialogs->messageBox(QApplication::activeWindow(), TApplication::Title(),
                        QString::fromStdString(text), QMessageBox::Critical);
}
