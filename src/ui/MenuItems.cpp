#include "MenuItems.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace MenuItems {
namespace {

// A menu shows the text behind a tab in the item's text instead of the shortcut's own.
QString TextWithShortcut(const QString &caption, const QKeySequence &shortcut)
{
    if (shortcut.isEmpty())
        return caption;
    QString keys = shortcut.toString(QKeySequence::PortableText);
    keys.replace(u"Ctrl+"_s, u"Strg+"_s);
    return caption + u'\t' + keys;
}

} // namespace

QAction *Add(QMenu *menu, QByteArrayView name, const QString &caption, const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(TextWithShortcut(caption, shortcut));
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    return action;
}

} // namespace MenuItems
