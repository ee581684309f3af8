/*
 * Builds a modal list with one row per scan and turns the selection back into indices of the scan
 * vector. The constructor fills and selects the rows before it connects the selection signal,
 * which from then on enables OK only while something is selected. ChosenScans reads the live
 * selection, so the caller asks for it after the dialog was accepted and before it is destroyed.
 */
#include "TScanDialog.h"

#include "AnsiText.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

TScanDialog::TScanDialog(const QString &fileName, const std::vector<TScanInfo> &scans,
                         QWidget *parent)
    : QDialog(parent), m_list(new QTreeWidget(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(u"Scans auswählen"_s);
    m_list->setHeaderLabels({u"Scan"_s, u"Titel"_s, u"Punkte"_s, u"Spalten"_s});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const TScanInfo &scan : scans) {
        // Constructed with the list as parent, the item is appended as a top-level row, so row i
        // stays scan i; sorting the list would break this link.
        auto *item = new QTreeWidgetItem(
            m_list, {AnsiText::Decode(scan.Key), AnsiText::Decode(scan.Title),
                     QString::number(scan.Points), QString::number(scan.Columns)});
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_list->selectAll();
    // Otherwise the column of spalten would stretch too and share the spare width with the title.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_buttons->button(QDialogButtonBox::Ok)->setText(u"OK"_s);
    m_buttons->button(QDialogButtonBox::Cancel)->setText(u"Abbrechen"_s);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Nothing chosen is nothing to load: OK waits for a choice.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_list->selectedItems().isEmpty());
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(fileName, this));
    layout->addWidget(m_list);
    layout->addWidget(m_buttons);
    resize(560, 360);
}

QList<int> TScanDialog::ChosenScans() const
{
    QList<int> chosen;
    for (QTreeWidgetItem *item : m_list->selectedItems())
        chosen.append(m_list->indexOfTopLevelItem(item));
    // The selection need not come in row order: rows 4, 0 and 2 are returned as 0, 2, 4.
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}
