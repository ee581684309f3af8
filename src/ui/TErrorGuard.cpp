/*
 * Shows an error in a message box, one at a time across all guards.
 */
#include "TErrorGuard.h"

#include "ApplicationTitle.h"
#include "IDialogs.h"
#include "platform/ErrorText.h"

#include <QApplication>
#include <QScopedValueRollback>

namespace {

// Shared by all guards: the box is modal to the whole application.
bool errorBoxOpen = false;

} // namespace

void TErrorGuard::ShowError(const std::string &message, const std::string &where) const
{
    if (errorBoxOpen)
        return;
    // The rollback clears the flag on every way out, even if MessageBox throws; a flag left set
    // would silence all later errors.
    const QScopedValueRollback boxOpen(errorBoxOpen, true);
    std::string text = ErrorText::WithFinalPeriod(message);
    if (!where.empty())
        text += "\n" + where;
    m_dialogs->MessageBox(QApplication::activeWindow(), ApplicationTitle::Text(),
                          QString::fromStdString(text), QMessageBox::Critical);
}
