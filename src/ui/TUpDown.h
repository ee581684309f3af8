#pragma once

#include "TErrorGuard.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <functional>

class QToolButton;

enum class UpDownDirection { None, Up, Down };

// A pair of arrow buttons, up above down, that step a position within Min..Max. Before the
// position changes, OnChangingEx may refuse the change. At either end of the range the request
// stays at the end (Min or Max) with the direction None.
class TUpDown : public QWidget
{
    Q_OBJECT

public:
    // The guard shows the errors of OnChangingEx that pressed arrows and keys raise.
    explicit TUpDown(const TErrorGuard &errorGuard, QWidget *parent = nullptr);

    int Min() const { return m_min; }
    void SetMin(int value);
    int Max() const { return m_max; }
    void SetMax(int value);
    // Kept within Min..Max; an associated edit shows it.
    int Position() const { return m_position; }
    void SetPosition(int value);
    int Increment() const { return m_increment; }
    void SetIncrement(int value);

    // The edit shows the position, and its Up and Down keys act as the arrows. Text typed into
    // it does not change the position. nullptr detaches the edit.
    void Associate(QLineEdit *edit);
    QLineEdit *Associate() const { return m_associate; }

    // Acts as a press of the arrow of that direction; None does nothing. An error of OnChangingEx
    // goes on to the caller; pressed arrows and keys show it in the error box.
    void Click(UpDownDirection direction);

    QSize sizeHint() const override;

    // A callback rather than a signal: its refusal and its error must come back to Click, and an
    // error may not unwind through Qt's signal frames.
    std::function<void(TUpDown *sender, bool &allowChange, int newValue, UpDownDirection direction)>
        OnChangingEx;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *CreateArrow(Qt::ArrowType arrow, UpDownDirection direction);
    void PressArrow(QToolButton *arrow, UpDownDirection direction);
    void ShowPosition();

    TErrorGuard m_errorGuard;
    QToolButton *m_upArrow;
    QToolButton *m_downArrow;
    QPointer<QLineEdit> m_associate;
    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
    int m_increment = 1;
};
