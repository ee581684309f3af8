#pragma once

#include "TErrorGuard.h"
#include "TUpDown.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class IDialogs;
class QLineEdit;

// The rules of the numeric fields of the settings panel. Typed characters other than digits,
// "," and "." (either is the decimal separator: a user's habit need not match the locale) and
// backspace are discarded with a beep. A field may not be left for
// another control of its window while it holds no number. While a regression range field is edited,
// the range marker follows its number. The arrows beside a range field step it by 5; the shift
// arrows step the shift and all four range bounds together, so that the ranges stay on the same
// points.
class TNumberFieldRules : public QObject
{
    Q_OBJECT

public:
    // Warnings, beeps and errors go through the dialogs.
    explicit TNumberFieldRules(IDialogs &dialogs, QObject *parent = nullptr);

    // Range fields are stepped by the shift arrows in the order they were added.
    void AddRangeField(QLineEdit *field, TUpDown *arrows);
    // The shift arrows step by 5 and by 100.
    void AddShiftField(QLineEdit *field, TUpDown *smallStepArrows, TUpDown *largeStepArrows);

    // Callbacks rather than signals: a marker that cannot be drawn raises, and the rules then hide
    // it; an error may not unwind through Qt's signal frames.
    std::function<void(long double energy)> ShowMarker;
    std::function<void()> HideMarker;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool FilterEvent(QObject *watched, QEvent *event);
    void AddShiftArrows(TUpDown *arrows, long double step);
    QLineEdit *WatchedField(QObject *object) const;
    bool IsRangeField(QLineEdit *field) const;
    bool DiscardsKey(const QKeyEvent &event) const;
    bool LeavesForAnotherControl(const QFocusEvent &event, QLineEdit *field) const;
    bool Enters(const QFocusEvent &event, QLineEdit *field) const;
    void NoteCurrentControl(QWidget *focused);

    void PreAEditChange(QLineEdit *field);
    void PreAEditExit(QLineEdit *field);
    void ShiftEditExit(QLineEdit *field);
    void WarnNoNumber(QLineEdit *field);
    void PreAUpDownChangingEx(QLineEdit *field, bool &allowChange, UpDownDirection direction);
    void ShiftUpDownChangingEx(long double step, bool &allowChange, UpDownDirection direction);
    static void Step(QLineEdit *field, long double by);

    IDialogs &m_dialogs;
    TErrorGuard m_errorGuard;
    QList<QLineEdit *> m_rangeFields;
    QLineEdit *m_shiftField = nullptr;
    // The control that last had the focus in the fields' window, kept while the window is
    // inactive: the one the window gives the focus back to.
    QPointer<QWidget> m_currentControl;
};
