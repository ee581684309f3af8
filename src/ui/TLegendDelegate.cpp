/*
 * Caps each entry's width hint at the list's visible width less the spacing on both sides, keeping
 * the style's hint while there is no room yet.
 */
#include "TLegendDelegate.h"

#include <QListView>

#include <algorithm>

TLegendDelegate::TLegendDelegate(QListView *list) : QStyledItemDelegate(list), m_list(list) {}

QSize TLegendDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const int room = m_list->viewport()->width() - 2 * m_list->spacing();
    if (room > 0)
        size.setWidth(std::min(size.width(), room));
    return size;
}
