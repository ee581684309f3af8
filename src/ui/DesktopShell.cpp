/*
 * Passes files and addresses to the desktop and works out where the program and its manual lie. A
 * target is first sorted into address or file; only a file is checked for existence, and the
 * context's opener gets a URL in both cases. Either failure ends in a message box.
 */
#include "DesktopShell.h"

#include "IDialogs.h"
#include "TUiContext.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace DesktopShell {
namespace {

void ShowShellFailure(IDialogs &dialogs, const QString &target, const QString &leadIn,
                      const QString &rest)
{
    dialogs.MessageBox(nullptr, u"Fehler"_s, leadIn + u" \""_s + target + u"\" "_s + rest,
                       QMessageBox::Critical);
}

} // namespace

void ShellOpen(const TUiContext &context, const QString &target)
{
    // A scheme of one letter would be a Windows drive; everything else with a scheme is an address.
    const QUrl address(target);
    // "C:/a.xas" has the scheme "c", of length 1, and counts as a file; "mailto:x" has one of
    // length 6 and counts as an address.
    const bool isAddress = address.scheme().size() > 1;
    if (!isAddress && !QFileInfo::exists(target)) {
        ShowShellFailure(context.dialogs, target, u"Die Datei"_s, u"wurde nicht gefunden."_s);
        return;
    }
    if (!context.openUrl(isAddress ? address : QUrl::fromLocalFile(target)))
        ShowShellFailure(context.dialogs, target, u"Mit der Erweiterung der Datei"_s,
                         u"ist keine gültige Anwendung verknüpft."_s);
}

QString GetAppPath()
{
    QString path = QCoreApplication::applicationDirPath();
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString ManualPath()
{
    const QString besideProgram = GetAppPath() + u"Ondulis.pdf"_s;
    const QString installed = QStringLiteral(ONDULIS_INSTALLED_MANUAL);
    // With neither manual present the path beside the program comes back, so the result may name a
    // file that does not exist.
    if (!QFileInfo::exists(besideProgram) && QFileInfo::exists(installed))
        return installed;
    return besideProgram;
}

bool OpenUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace DesktopShell
