#include "TColumnControls.h"

#include "AnsiText.h"
#include "model/TColumn.h"
#include "model/TXasObject.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>

#include <algorithm>

namespace {

constexpr int left = 8;
constexpr int pitch = 21;
constexpr int labelTop = 16;
constexpr int numeratorTop = 48;
constexpr int denominatorTop = 80;
constexpr int boxSize = 13;
constexpr int leastLineWidth = 180;

// The hint of a column: its name and, in brackets, its description. Decoded as a whole, so
// that name and description are read in the same code page.
QString ColumnHint(const std::string &entry)
{
    const TColumn column = TColumn::FromEntry(entry);
    return AnsiText::Decode(column.Name + " (" + column.Description + ")");
}

} // namespace

TColumnControls::TColumnControls(QGroupBox *valueBox, QFrame *line1, QFrame *line2)
    : m_valueBox(valueBox), m_line1(line1), m_line2(line2)
{
    FitWidths(0);
}

void TColumnControls::Build(int n)
{
    const int old = Count();
    for (int i = old - 1; i >= n; --i)
        Destroy(i);
    if (n != old)
        FitWidths(n);
    for (int i = old; i < n; ++i)
        Create(i);
}

void TColumnControls::Show(const TXasObject &xas)
{
    for (int i = 0; i < Count(); ++i) {
        QString hint = ColumnHint(xas.Data->Columns.at(i));
        m_labels[i]->setToolTip(hint);
        if (i >= TXasObject::MaxSetColumns)
            hint += QStringLiteral("\nNur die Spalten 1 bis 16 können kombiniert werden.");
        m_numerators[i]->setChecked(xas.IsNumerator(i));
        m_numerators[i]->setToolTip(hint);
        m_denominators[i]->setToolTip(hint);
        m_denominators[i]->setChecked(xas.IsDenominator(i));
    }
}

void TColumnControls::Store(TXasObject &xas) const
{
    // Bit by bit, so that sets that stay as they were leave the spectrum's values current.
    const int columns = static_cast<int>(xas.Data->Columns.size());
    for (int i = 0; i < TXasObject::MaxSetColumns; ++i) {
        xas.SetNumerator(i, i < columns && m_numerators.at(i)->isChecked());
        xas.SetDenominator(i, i < columns && m_denominators.at(i)->isChecked());
    }
}

QList<QWidget *> TColumnControls::CheckBoxesInTabOrder() const
{
    QList<QWidget *> boxes;
    for (int i = 0; i < Count(); ++i)
        boxes << m_numerators[i] << m_denominators[i];
    return boxes;
}

// The bars reach from the first box's left edge to the last one's right edge.
void TColumnControls::FitWidths(int n)
{
    m_line1->resize(std::max(pitch * n - left, leastLineWidth), m_line1->height());
    m_line2->resize(m_line1->width(), m_line2->height());
    m_valueBox->resize(m_line2->width() + 16, m_valueBox->height());
}

void TColumnControls::Create(int i)
{
    auto *label = new QLabel(QString::number(i + 1), m_valueBox);
    label->move(left + pitch * i, labelTop);
    label->adjustSize();
    label->show();
    m_labels.append(label);
    m_numerators.append(CreateBox(i, numeratorTop));
    m_denominators.append(CreateBox(i, denominatorTop));
}

// Columns beyond the 16 of a column set can be shown but never combined.
QCheckBox *TColumnControls::CreateBox(int i, int top)
{
    auto *box = new QCheckBox(m_valueBox);
    box->setGeometry(left + pitch * i, top, boxSize, boxSize);
    box->setCursor(Qt::PointingHandCursor);
    box->setEnabled(i < TXasObject::MaxSetColumns);
    box->show();
    return box;
}

void TColumnControls::Destroy(int i)
{
    delete m_numerators.takeAt(i);
    delete m_denominators.takeAt(i);
    delete m_labels.takeAt(i);
}
