#pragma once

#include <QString>

class QUrl;
struct TUiContext;

// What the program hands to the desktop shell, and where the program lies.
namespace DesktopShell {

// Hands a file path, a web address or a mail link to the desktop through the context's opener.
// Failures are shown to the user in a "Fehler" box and go no further.
void ShellOpen(const TUiContext &context, const QString &target);

// The running program's folder, ending in "/".
QString GetAppPath();

// The user manual: beside the program in a build tree, otherwise where the installation put it.
QString ManualPath();

// The desktop's own opener, for TUiContext::openUrl.
bool OpenUrl(const QUrl &url);

} // namespace DesktopShell
