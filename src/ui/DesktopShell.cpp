#include "DesktopShell.h"

#include "IDialogs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <utility>

using namespace Qt::StringLiterals;

namespace DesktopShell {
namespace {

UrlOpener &InstalledUrlOpener()
{
    static UrlOpener opener;
    return opener;
}

bool OpenUrl(const QUrl &url)
{
    const UrlOpener &opener = InstalledUrlOpener();
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

void ShowShellFailure(const QString &target, const QString &leadIn, const QString &rest)
{
    Dialogs().messageBox(nullptr, u"Fehler"_s, leadIn + u" \""_s + target + u"\" "_s + rest,
                         QMessageBox::Critical);
}

} // namespace

void ShellOpen(const QString &target)
{
    // A scheme of one letter would be a Windows drive; everything else with a scheme is an address.
    const QUrl address(target);
    const bool isAddress = address.scheme().size() > 1;
    if (!isAddress && !QFileInfo::exists(target)) {
        ShowShellFailure(target, u"Die Datei"_s, u"wurde nicht gefunden."_s);
        return;
    }
    if (!OpenUrl(isAddress ? address : QUrl::fromLocalFile(target)))
        ShowShellFailure(target, u"Mit der Erweiterung der Datei"_s,
                         u"ist keine gültige Anwendung verknüpft."_s);
}

QString GetAppPath()
{
    QString path = QCoreApplication::applicationDirPath();
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

void SetUrlOpener(UrlOpener opener)
{
    InstalledUrlOpener() = std::move(opener);
}

} // namespace DesktopShell
