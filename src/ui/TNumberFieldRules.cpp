#include "TNumberFieldRules.h"

#include "IDialogs.h"
#include "platform/FloatMath.h"
#include "platform/NumberText.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <exception>

namespace {

constexpr long double rangeStep = 5;
constexpr long double smallShiftStep = 5;
constexpr long double largeShiftStep = 100;

// No field holds a thousands separator, so "," and "." both mean the decimal point.
bool HoldsNumber(const QLineEdit *field, long double &value)
{
    return NumberText::TryStrToFloatEitherSeparator(field->text().toStdString(), value);
}

bool HoldsNumber(const QLineEdit *field)
{
    long double value;
    return HoldsNumber(field, value);
}

// Focus that comes or goes with the window's activation, a popup or the menu bar does not
// enter or leave a field: the field stays the window's current control.
bool IsWindowFocusChange(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
           reason == Qt::MenuBarFocusReason;
}

} // namespace

TNumberFieldRules::TNumberFieldRules(IDialogs &dialogs, QObject *parent)
    : QObject(parent), m_dialogs(dialogs), m_errorGuard(dialogs)
{
    connect(qApp, &QApplication::focusChanged, this,
            m_errorGuard.Guarded([this](QWidget *, QWidget *now) { NoteCurrentControl(now); }));
}

void TNumberFieldRules::AddRangeField(QLineEdit *field, TUpDown *arrows)
{
    m_rangeFields.append(field);
    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this,
            m_errorGuard.Guarded([this, field] { PreAEditChange(field); }));
    arrows->OnChangingEx = [this, field](TUpDown *, bool &allowChange, int,
                                         UpDownDirection direction) {
        PreAUpDownChangingEx(field, allowChange, direction);
    };
}

void TNumberFieldRules::AddShiftField(QLineEdit *field, TUpDown *smallStepArrows,
                                      TUpDown *largeStepArrows)
{
    m_shiftField = field;
    field->installEventFilter(this);
    AddShiftArrows(smallStepArrows, smallShiftStep);
    AddShiftArrows(largeStepArrows, largeShiftStep);
}

void TNumberFieldRules::AddShiftArrows(TUpDown *arrows, long double step)
{
    arrows->OnChangingEx = [this, step](TUpDown *, bool &allowChange, int,
                                        UpDownDirection direction) {
        ShiftUpDownChangingEx(step, allowChange, direction);
    };
}

bool TNumberFieldRules::eventFilter(QObject *watched, QEvent *event)
{
    return m_errorGuard.RunHandler([&] { return FilterEvent(watched, event); });
}

bool TNumberFieldRules::FilterEvent(QObject *watched, QEvent *event)
{
    QLineEdit *field = WatchedField(watched);
    if (!field)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (DiscardsKey(static_cast<QKeyEvent &>(*event))) {
            m_dialogs.Beep();
            return true;
        }
        break;
    case QEvent::FocusIn:
        if (IsRangeField(field) && Enters(static_cast<QFocusEvent &>(*event), field))
            PreAEditChange(field); // entering shows the marker as a change does
        break;
    case QEvent::FocusOut:
        if (LeavesForAnotherControl(static_cast<QFocusEvent &>(*event), field)) {
            if (IsRangeField(field))
                PreAEditExit(field);
            else
                ShiftEditExit(field);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// While a field is destroyed it is no longer a QLineEdit, and its events are none of ours.
QLineEdit *TNumberFieldRules::WatchedField(QObject *object) const
{
    auto *field = qobject_cast<QLineEdit *>(object);
    if (field && (field == m_shiftField || IsRangeField(field)))
        return field;
    return nullptr;
}

bool TNumberFieldRules::IsRangeField(QLineEdit *field) const
{
    return m_rangeFields.contains(field);
}

// Only typed characters are filtered: keys that type nothing (arrows, Home, Delete) and the Tab
// navigation pass. Control characters such as Enter, Escape or Ctrl+V's are discarded, and with
// them what the field would do with them.
bool TNumberFieldRules::DiscardsKey(const QKeyEvent &event) const
{
    const int key = event.key();
    if (event.text().isEmpty() || key == Qt::Key_Delete)
        return false;
    const bool navigation = (key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
                            !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (navigation)
        return false;
    const QString text = event.text();
    const bool accepted = text.size() == 1 &&
                          (text.front() == u'\b' || text.front() == u',' || text.front() == u'.' ||
                           (text.front() >= u'0' && text.front() <= u'9'));
    const bool command = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    return !accepted || command;
}

// During the focus-out event the application's focus widget is already the new one.
bool TNumberFieldRules::LeavesForAnotherControl(const QFocusEvent &event, QLineEdit *field) const
{
    if (IsWindowFocusChange(event.reason()))
        return false;
    const QWidget *next = QApplication::focusWidget();
    return next && next != field && next->window() == field->window();
}

// A field clicked while its window was inactive becomes the window's control at once but gets
// the focus only when the window is activated; that is an entry too. Getting the focus back
// with the window is none.
bool TNumberFieldRules::Enters(const QFocusEvent &event, QLineEdit *field) const
{
    if (event.reason() == Qt::ActiveWindowFocusReason)
        return field != m_currentControl;
    return !IsWindowFocusChange(event.reason());
}

// Called after the focus events have been delivered.
void TNumberFieldRules::NoteCurrentControl(QWidget *focused)
{
    const bool inFieldsWindow =
        focused && m_shiftField && focused->window() == m_shiftField->window();
    if (inFieldsWindow)
        m_currentControl = focused;
}

// A text that is no number, or a marker that cannot be drawn, leaves no marker; nothing is
// reported, since the user is still typing.
void TNumberFieldRules::PreAEditChange(QLineEdit *field)
{
    long double energy;
    if (HoldsNumber(field, energy)) {
        try {
            ShowMarker(energy);
            return;
        } catch (const std::exception &) {
        }
    }
    HideMarker();
}

void TNumberFieldRules::PreAEditExit(QLineEdit *field)
{
    if (HoldsNumber(field))
        HideMarker();
    else
        WarnNoNumber(field);
}

void TNumberFieldRules::ShiftEditExit(QLineEdit *field)
{
    if (!HoldsNumber(field))
        WarnNoNumber(field);
}

void TNumberFieldRules::WarnNoNumber(QLineEdit *field)
{
    m_dialogs.MessageBox(field->window(), QStringLiteral("Warnung"),
                         u'"' + field->text() + QStringLiteral("\" ist keine gültige Dezimalzahl!"),
                         QMessageBox::Warning);
    field->setFocus(Qt::OtherFocusReason);
}

// The arrows serve as plain buttons: their position never leaves the middle, so both always
// report a direction.
void TNumberFieldRules::PreAUpDownChangingEx(QLineEdit *field, bool &allowChange,
                                             UpDownDirection direction)
{
    allowChange = false;
    if (direction == UpDownDirection::Up)
        Step(field, rangeStep);
    else if (direction == UpDownDirection::Down)
        Step(field, -rangeStep);
}

// The shift moves every energy, so the range bounds move with it and keep their points.
void TNumberFieldRules::ShiftUpDownChangingEx(long double step, bool &allowChange,
                                              UpDownDirection direction)
{
    allowChange = false;
    if (direction == UpDownDirection::None)
        return;
    const long double by = direction == UpDownDirection::Up ? step : -step;
    for (QLineEdit *field : m_rangeFields)
        Step(field, by);
    Step(m_shiftField, by);
}

void TNumberFieldRules::Step(QLineEdit *field, long double by)
{
    const long double value = NumberText::StrToFloatEitherSeparator(field->text().toStdString());
    field->setText(QString::fromStdString(NumberText::FloatToStr(FloatMath::Finite(value + by))));
}
