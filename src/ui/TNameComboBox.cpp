/*
 * Shortens the chosen name only while painting, so the item's text stays whole, and widens the
 * list just before it opens. ShownText measures the style's text field, and paintEvent draws its
 * result.
 */
#include "TNameComboBox.h"

#include <QAbstractItemView>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

TNameComboBox::TNameComboBox(QWidget *parent) : QComboBox(parent)
{
    view()->setTextElideMode(Qt::ElideMiddle);
    // With no entry chosen the index is -1, whose data is empty, so the old tool tip is cleared.
    connect(this, &QComboBox::currentIndexChanged, this,
            [this](int index) { setToolTip(itemData(index, Qt::ToolTipRole).toString()); });
}

void TNameComboBox::showPopup()
{
    const int widest = std::max(width(), view()->sizeHintForColumn(0));
    // Room for the scroll bar is always added, so that it cannot cover the names' ends. Names 300
    // wide with margins of 20 ask for 320, less on a narrower screen.
    const int margins = 2 * view()->frameWidth() + view()->verticalScrollBar()->sizeHint().width();
    const int screenWidth = screen() ? screen()->availableGeometry().width() : widest + margins;
    view()->setMinimumWidth(std::min(widest + margins, screenWidth));
    QComboBox::showPopup();
}

QString TNameComboBox::ShownText() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect textRect =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    return fontMetrics().elidedText(option.currentText, Qt::ElideMiddle, textRect.width());
}

// The style draws the label; only the text it gets is shortened, in the middle.
void TNameComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = ShownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
