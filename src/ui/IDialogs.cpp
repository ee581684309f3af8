/*
 * Hands out the installed dialogs or, while the pointer is null, a shared Qt set.
 */
#include "IDialogs.h"

#include "TQtDialogs.h"

namespace {

IDialogs *installedDialogs = nullptr;

} // namespace

IDialogs &Dialogs()
{
    static TQtDialogs qtDialogs;
    return installedDialogs ? *installedDialogs : qtDialogs;
}

void SetDialogs(IDialogs *dialogs)
{
    installedDialogs = dialogs;
}
