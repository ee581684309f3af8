#pragma once

#include <QByteArrayView>
#include <QString>

class QAction;
class QKeySequence;
class QMenu;

namespace MenuItems {

// Appends an item with its object name, caption and shortcut. The menu shows the shortcut in
// the German key names ("Strg+F4"), whatever language Qt runs in.
QAction *Add(QMenu *menu, QByteArrayView name, const QString &caption,
             const QKeySequence &shortcut);

} // namespace MenuItems
