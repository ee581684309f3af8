#include "TUpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

TUpDown::TUpDown(const TErrorGuard &errorGuard, QWidget *parent)
    : QWidget(parent), errorGuard(errorGuard),
      upArrow(CreateArrow(Qt::UpArrow, UpDownDirection::Up)),
      downArrow(CreateArrow(Qt::DownArrow, UpDownDirection::Down))
{
    setFocusPolicy(Qt::NoFocus);
    resize(sizeHint());
}

void TUpDown::SetMin(int value)
{
    min = value;
    SetPosition(position);
}

void TUpDown::SetMax(int value)
{
    max = value;
    SetPosition(position);
}

void TUpDown::SetPosition(int value)
{
    position = std::clamp(value, min, std::max(min, max));
    ShowPosition();
}

void TUpDown::SetIncrement(int value)
{
    increment = value;
}

void TUpDown::Associate(QLineEdit *edit)
{
    if (associate)
        associate->removeEventFilter(this);
    associate = edit;
    if (associate)
        associate->installEventFilter(this);
    ShowPosition();
}

void TUpDown::Click(UpDownDirection direction)
{
    if (direction == UpDownDirection::None)
        return;
    const int step = direction == UpDownDirection::Up ? increment : -increment;
    const long long requested = static_cast<long long>(position) + step;
    const bool outside = requested < min || requested > max;
    const int newValue =
        static_cast<int>(std::clamp<long long>(requested, min, std::max(min, max)));
    bool allowChange = true;
    if (OnChangingEx)
        OnChangingEx(this, allowChange, newValue, outside ? UpDownDirection::None : direction);
    if (allowChange)
        SetPosition(newValue);
}

QSize TUpDown::sizeHint() const
{
    return QSize(15, 21);
}

bool TUpDown::eventFilter(QObject *watched, QEvent *event)
{
    return errorGuard.RunHandler([&] {
        // The type test comes first: during the edit's destruction the pointer must not be cast.
        if (event->type() == QEvent::KeyPress && watched == associate) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                Click(key == Qt::Key_Up ? UpDownDirection::Up : UpDownDirection::Down);
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    });
}

// The arrows share the height; the upper one takes the odd pixel.
void TUpDown::resizeEvent(QResizeEvent *event)
{
    const int upHeight = (height() + 1) / 2;
    upArrow->setGeometry(0, 0, width(), upHeight);
    downArrow->setGeometry(0, upHeight, width(), height() - upHeight);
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
    errorGuard.Run([&] { Click(direction); }, [&] { arrow->setDown(false); });
}

void TUpDown::ShowPosition()
{
    if (associate)
        associate->setText(QString::number(position));
}
