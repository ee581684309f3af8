#include "TColumnControls.h"

#include "AnsiText.h"
#include "model/TColumn.h"
#include "model/TXasObject.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>

#include <algorithm>

namespace {

// In the box's coordinates, as the window's layout places them: the area starts right of the
// frame and below the caption and ends above "negieren"; its controls keep their layout places.
constexpr int areaLeft = 2;
constexpr int areaTop = 14;
constexpr int areaBottom = 120;
constexpr int left = 8 - areaLeft;
constexpr int labelTop = 16 - areaTop;
constexpr int line1Top = 40 - areaTop;
constexpr int numeratorTop = 48 - areaTop;
constexpr int line2Top = 72 - areaTop;
constexpr int denominatorTop = 80 - areaTop;
constexpr int pitch = 21;
constexpr int captionGap = 8;
constexpr int boxSize = 13;
constexpr int leastLineWidth = 180;

// The name of a column and, in brackets, its description when it has one. Decoded as a whole,
// so that name and description are read in the same code page.
QString ColumnHint(const std::string &entry)
{
    const TColumn column = TColumn::FromEntry(entry);
    return AnsiText::Decode(
        column.Description.empty() ? column.Name : column.Name + " (" + column.Description + ")");
}

QString ColumnCaption(const QLabel &label, const std::string &entry)
{
    const QString name = AnsiText::Decode(TColumn::FromEntry(entry).Name);
    return label.fontMetrics().elidedText(name, Qt::ElideMiddle, TColumnControls::MaxCaptionWidth);
}

} // namespace

TColumnControls::TColumnControls(QGroupBox *valueBox, QFrame *line1, QFrame *line2)
    : m_line1(line1), m_line2(line2)
{
    CreateScrollArea(valueBox);
    Arrange();
}

// The box keeps the width of the least bars and the layout's margins, however many columns it
// shows.
void TColumnControls::CreateScrollArea(QGroupBox *valueBox)
{
    valueBox->resize(leastLineWidth + 2 * 8, valueBox->height());
    m_scrollArea = new QScrollArea(valueBox);
    m_scrollArea->setObjectName(QStringLiteral("ColumnScrollArea"));
    m_scrollArea->setGeometry(areaLeft, areaTop, valueBox->width() - 2 * areaLeft,
                              areaBottom - areaTop);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    m_area = new QWidget;
    m_area->setObjectName(QStringLiteral("ColumnArea"));
    m_area->setAutoFillBackground(false);
    m_line1->setParent(m_area);
    m_line2->setParent(m_area);
    m_line1->move(left, line1Top);
    m_line2->move(left, line2Top);
    m_scrollArea->setWidget(m_area);
}

void TColumnControls::Build(int n)
{
    const int old = Count();
    for (int i = old - 1; i >= n; --i)
        Destroy(i);
    for (int i = old; i < n; ++i)
        Create(i);
    Arrange();
}

void TColumnControls::Show(const TXasObject &xas)
{
    for (int i = 0; i < Count(); ++i) {
        const std::string &entry = xas.Data().Columns.at(i);
        QString hint = ColumnHint(entry);
        m_labels[i]->setText(ColumnCaption(*m_labels[i], entry));
        m_labels[i]->adjustSize();
        m_labels[i]->setToolTip(hint);
        if (i >= TXasObject::MaxSetColumns)
            hint += QStringLiteral("\nNur die Spalten 1 bis 16 können kombiniert werden.");
        m_numerators[i]->setChecked(xas.IsNumerator(i));
        m_numerators[i]->setToolTip(hint);
        m_denominators[i]->setToolTip(hint);
        m_denominators[i]->setChecked(xas.IsDenominator(i));
    }
    Arrange();
}

void TColumnControls::Store(TXasObject &xas) const
{
    // Bit by bit, so that sets that stay as they were leave the spectrum's values current.
    const int columns = static_cast<int>(xas.Data().Columns.size());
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

// The bars reach from the first box's left edge to the last one's right edge, at least their
// least width; the area is as wide as they are, with the same margin on the right.
void TColumnControls::Arrange()
{
    int x = left;
    int lastRight = left;
    for (int i = 0; i < Count(); ++i) {
        m_labels[i]->move(x, labelTop);
        m_numerators[i]->move(x, numeratorTop);
        m_denominators[i]->move(x, denominatorTop);
        lastRight = x + boxSize;
        x += std::max(pitch, m_labels[i]->width() + captionGap);
    }
    const int lineWidth = std::max(lastRight - left, leastLineWidth);
    m_line1->resize(lineWidth, m_line1->height());
    m_line2->resize(lineWidth, m_line2->height());
    m_area->resize(std::max(left + lineWidth + left, m_scrollArea->width()),
                   denominatorTop + boxSize + 2);
}

// Until the spectrum's names are shown, a caption is the column's number.
void TColumnControls::Create(int i)
{
    auto *label = new QLabel(QString::number(i + 1), m_area);
    label->adjustSize();
    label->show();
    m_labels.append(label);
    QCheckBox *numerator = CreateBox(numeratorTop);
    QCheckBox *denominator = CreateBox(denominatorTop);
    // Columns beyond the 16 of a column set can be shown but never combined.
    numerator->setEnabled(i < TXasObject::MaxSetColumns);
    denominator->setEnabled(i < TXasObject::MaxSetColumns);
    m_numerators.append(numerator);
    m_denominators.append(denominator);
}

QCheckBox *TColumnControls::CreateBox(int top)
{
    auto *box = new QCheckBox(m_area);
    box->setGeometry(left, top, boxSize, boxSize);
    box->setCursor(Qt::PointingHandCursor);
    box->show();
    return box;
}

void TColumnControls::Destroy(int i)
{
    delete m_numerators.takeAt(i);
    delete m_denominators.takeAt(i);
    delete m_labels.takeAt(i);
}
