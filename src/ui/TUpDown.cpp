/*
 * Steps a bounded integer by arrow buttons or by the Up and Down keys of an associated edit. Both
 * ways end in Click, which computes the clamped value, lets OnChangingEx refuse it and then stores
 * it through SetPosition, which also writes it to the edit. Buttons and keys reach Click through
 * the error guard, while a direct caller of Click gets the handler's error itself.
 */
#include "TUpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

TUpDown::TUpDown(const TErrorGuard &errorGuard, QWidget *parent)
    : QWidget(parent), m_errorGuard(errorGuard),
      m_upArrow(CreateArrow(Qt::UpArrow, UpDownDirection::Up)),
      m_downArrow(CreateArrow(Qt::DownArrow, UpDownDirection::Down))
{
    setFocusPolicy(Qt::NoFocus);
    resize(sizeHint());
}

void TUpDown::SetMin(int value)
{
    m_min = value;
    SetPosition(m_position);
}

void TUpDown::SetMax(int value)
{
    m_max = value;
    SetPosition(m_position);
}

void TUpDown::SetPosition(int value)
{
    // The upper bound is never below the lower one, as std::clamp requires. With Min raised to 200
    // while Max is still 100, the position becomes 200.
    m_position = std::clamp(value, m_min, std::max(m_min, m_max));
    ShowPosition();
}

void TUpDown::SetIncrement(int value)
{
    m_increment = value;
}

void TUpDown::Associate(QLineEdit *edit)
{
    // The former edit must lose the filter, or it would go on sending its key events here.
    if (m_associate)
        m_associate->removeEventFilter(this);
    m_associate = edit;
    if (m_associate)
        m_associate->installEventFilter(this);
    ShowPosition();
}

void TUpDown::Click(UpDownDirection direction)
{
    if (direction == UpDownDirection::None)
        return;
    const int step = direction == UpDownDirection::Up ? m_increment : -m_increment;
    // The sum is formed in 64 bits, so a step near the limits of int cannot overflow before it is
    // clamped.
    const long long requested = static_cast<long long>(m_position) + step;
    const bool outside = requested < m_min || requested > m_max;
    const int newValue =
        static_cast<int>(std::clamp<long long>(requested, m_min, std::max(m_min, m_max)));
    bool allowChange = true;
    // From position 98 with increment 5 and Max 100, the request is 103: the handler gets 100 and
    // None. A step landing exactly on 100 still carries Up.
    if (OnChangingEx)
        OnChangingEx(this, allowChange, newValue, outside ? UpDownDirection::None : direction);
    // The value was computed before the handler ran, so a position the handler sets itself is
    // overwritten unless it refuses the change.
    if (allowChange)
        SetPosition(newValue);
}

QSize TUpDown::sizeHint() const
{
    return QSize(15, 21);
}

bool TUpDown::eventFilter(QObject *watched, QEvent *event)
{
    return m_errorGuard.RunHandler([&] {
        // The type test comes first: during the edit's destruction the pointer must not be cast.
        if (event->type() == QEvent::KeyPress && watched == m_associate) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                Click(key == Qt::Key_Up ? UpDownDirection::Up : UpDownDirection::Down);
                // The key is consumed here, so the edit does not handle it as well.
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    });
}

// The arrows share the height; the upper one takes the odd pixel.
void TUpDown::resizeEvent(QResizeEvent *event)
{
    // A height of 21 gives 11 pixels above and 10 below.
    const int upHeight = (height() + 1) / 2;
    m_upArrow->setGeometry(0, 0, width(), upHeight);
    m_downArrow->setGeometry(0, upHeight, width(), height() - upHeight);
    QWidget::resizeEvent(event);
}

QToolButton *TUpDown::CreateArrow(Qt::ArrowType arrow, UpDownDirection direction)
{
    auto *button = new QToolButton(this);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this,
            [this, button, direction] { PressArrow(button, direction); });
    return button;
}

// An error from the handler must not leave the button held down with its auto-repeat running,
// or every repeat would raise it again behind the error box.
void TUpDown::PressArrow(QToolButton *arrow, UpDownDirection direction)
{
    m_errorGuard.Run([&] { Click(direction); }, [&] { arrow->setDown(false); });
}

void TUpDown::ShowPosition()
{
    if (m_associate)
        m_associate->setText(QString::number(m_position));
}
