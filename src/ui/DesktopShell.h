#pragma once

#include <QString>

#include <functional>

class QUrl;

// What the program hands to the desktop shell, and where the program lies.
namespace DesktopShell {

// Hands a file path, a web address or a mail link to the desktop. Failures are shown to the user
// in a "Fehler" box and go no further.
void ShellOpen(const QString &target);

// The running program's folder, ending in "/".
QString GetAppPath();

// What hands an address to the desktop; true when it was accepted. Tests install their own so
// that no program is started; an empty opener goes back to the desktop's.
using UrlOpener = std::function<bool(const QUrl &)>;
void SetUrlOpener(UrlOpener opener);

} // namespace DesktopShell
