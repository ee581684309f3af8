#include "TScanDialog.h"

#include "AnsiText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The rows marked true as ranges of whole rows, one per run of neighbours.
QItemSelection RowRuns(const QAbstractItemModel &model, const std::vector<bool> &marked)
{
    QItemSelection runs;
    const int count = static_cast<int>(marked.size());
    for (int first = 0; first < count; ++first) {
        if (!marked[static_cast<size_t>(first)])
            continue;
        int last = first;
        while (last + 1 < count && marked[static_cast<size_t>(last + 1)])
            ++last;
        runs.append(
            QItemSelectionRange(model.index(first, 0), model.index(last, model.columnCount() - 1)));
        first = last;
    }
    return runs;
}

} // namespace

TScanDialog::TScanDialog(const QString &fileName, const std::vector<TScanInfo> &scans,
                         QWidget *parent, Offer offer)
    : QDialog(parent), m_list(new QTreeWidget(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(u"Scans auswählen"_s);
    m_list->setHeaderLabels({u"Scan"_s, u"Titel"_s, u"Punkte"_s, u"Spalten"_s});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const TScanInfo &scan : scans) {
        auto *item = new QTreeWidgetItem(
            m_list, {AnsiText::Decode(scan.Key), AnsiText::Decode(scan.Title),
                     QString::number(scan.Points), QString::number(scan.Columns)});
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    }
    const bool few = scans.size() <= AllChosenUpTo;
    if (few)
        m_list->selectAll();
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_buttons->button(QDialogButtonBox::Ok)->setText(u"OK"_s);
    m_buttons->button(QDialogButtonBox::Cancel)->setText(u"Abbrechen"_s);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { ChoiceChanged(); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(fileName, this));
    layout->addLayout(CreateChoiceRow(!few));
    layout->addWidget(m_list);
    if (offer == OffersMerge) {
        m_mergeBox = new QCheckBox(u"Gewählte Scans mitteln"_s, this);
        m_mergeBox->setObjectName(u"MergeChkBox"_s);
        layout->addWidget(m_mergeBox);
    }
    layout->addWidget(m_buttons);
    ChoiceChanged();
    resize(560, 360);
}

QHBoxLayout *TScanDialog::CreateChoiceRow(bool filtered)
{
    auto *row = new QHBoxLayout;
    if (filtered) {
        m_filter = new QLineEdit(this);
        m_filter->setObjectName(u"FilterEdit"_s);
        m_filter->setPlaceholderText(u"Filter (Scan oder Titel)"_s);
        m_filter->setClearButtonEnabled(true);
        connect(m_filter, &QLineEdit::textChanged, this,
                [this](const QString &text) { Filter(text); });
        row->addWidget(m_filter, 1);
    }
    m_allButton = new QPushButton(u"alle"_s, this);
    m_allButton->setObjectName(u"AllButton"_s);
    m_allButton->setAutoDefault(false);
    connect(m_allButton, &QPushButton::clicked, this, [this] { ChooseShown(true); });
    m_noneButton = new QPushButton(u"keine"_s, this);
    m_noneButton->setObjectName(u"NoneButton"_s);
    m_noneButton->setAutoDefault(false);
    connect(m_noneButton, &QPushButton::clicked, this, [this] { ChooseShown(false); });
    m_chosenLabel = new QLabel(this);
    m_chosenLabel->setObjectName(u"ChosenLabel"_s);
    row->addWidget(m_allButton);
    row->addWidget(m_noneButton);
    row->addWidget(m_chosenLabel);
    if (!filtered)
        row->addStretch(1);
    return row;
}

void TScanDialog::Filter(const QString &text)
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        const bool shown = item->text(0).contains(text, Qt::CaseInsensitive) ||
                           item->text(1).contains(text, Qt::CaseInsensitive);
        item->setHidden(!shown);
    }
}

// The whole choice is set at once, in runs of neighbouring rows: a file may hold thousands of
// scans, and the selection model is slow to change range by range.
void TScanDialog::ChooseShown(bool chosen)
{
    std::vector<bool> rowChosen(static_cast<size_t>(m_list->topLevelItemCount()), false);
    for (const int row : ChosenScans())
        rowChosen[static_cast<size_t>(row)] = true;
    for (size_t i = 0; i < rowChosen.size(); ++i)
        if (!m_list->topLevelItem(static_cast<int>(i))->isHidden())
            rowChosen[i] = chosen;
    {
        // The view would work out the screen area of each range; it is repainted whole instead.
        const QSignalBlocker quiet(m_list->selectionModel());
        m_list->selectionModel()->select(RowRuns(*m_list->model(), rowChosen),
                                         QItemSelectionModel::ClearAndSelect);
    }
    m_list->viewport()->update();
    ChoiceChanged();
}

// Nothing chosen is nothing to load: OK waits for a choice.
void TScanDialog::ChoiceChanged()
{
    const qsizetype chosen = ChosenScans().size();
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(chosen > 0);
    m_chosenLabel->setText(u"%1 von %2 gewählt"_s.arg(chosen).arg(m_list->topLevelItemCount()));
    if (m_mergeBox)
        m_mergeBox->setEnabled(chosen > 1);
}

bool TScanDialog::MergeChosen() const
{
    return m_mergeBox && m_mergeBox->isChecked() && ChosenScans().size() > 1;
}

// The list's own selectedItems() leaves out the rows the filter hides, and the selection
// model's selectedRows() tests every row against every range; the ranges are read directly.
QList<int> TScanDialog::ChosenScans() const
{
    std::vector<bool> rowChosen(static_cast<size_t>(m_list->topLevelItemCount()), false);
    for (const QItemSelectionRange &range : m_list->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rowChosen[static_cast<size_t>(row)] = true;
    QList<int> chosen;
    for (size_t row = 0; row < rowChosen.size(); ++row)
        if (rowChosen[row])
            chosen.append(static_cast<int>(row));
    return chosen;
}
