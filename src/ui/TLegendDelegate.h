#pragma once

#include <QStyledItemDelegate>

class QListView;

// Draws the legend's entries no wider than the list: a long name is then shortened in the
// middle (the list's text elide mode) rather than cut at the list's edge.
class TLegendDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TLegendDelegate(QListView *list);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QListView *m_list;
};
