#include "TSettingControls.h"

#include "model/FitFlagRules.h"
#include "model/SpectrumSettingsTable.h"
#include "model/TXasObject.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace {

std::string Trimmed(const QLineEdit *field)
{
    return field->text().trimmed().toStdString();
}

// The control that shows a setting of this member's type.
template <typename Value> struct ControlOf;
template <> struct ControlOf<bool>
{
    using Type = QCheckBox;
};
template <> struct ControlOf<std::uint8_t>
{
    using Type = QComboBox;
};
template <> struct ControlOf<std::uint16_t>
{
    using Type = void; // the column sets have controls of their own
};
template <typename Value> struct ControlOf
{
    using Type = QLineEdit;
};

} // namespace

void TSettingControls::BindTable(const QWidget &window)
{
    for (const SpectrumSettingsTable::Field &field : SpectrumSettingsTable::Fields()) {
        if (!field.control)
            continue;
        std::visit(
            [&](auto member) {
                using Value = std::remove_cvref_t<decltype(TSpectrumSettings().*member)>;
                using Control = typename ControlOf<Value>::Type;
                if constexpr (std::is_void_v<Control>) {
                    NoControl(field.key);
                } else {
                    auto *control = window.findChild<Control *>(QString::fromLatin1(field.control));
                    if (!control)
                        NoControl(field.key);
                    Bind(member, control);
                }
            },
            field.member);
    }
}

void TSettingControls::NoControl(const char *key)
{
    qFatal("The main window has no control of the right kind for the setting %s", key);
}

void TSettingControls::Bind(bool TSpectrumSettings::*flag, QCheckBox *box)
{
    m_flagBoxes.emplace_back(flag, box);
}

void TSettingControls::Bind(long double TSpectrumSettings::*number, QLineEdit *field)
{
    m_numberFields.emplace_back(number, field);
}

void TSettingControls::Bind(std::optional<long double> TSpectrumSettings::*number, QLineEdit *field)
{
    m_optionalFields.emplace_back(number, field);
}

void TSettingControls::Bind(std::optional<int> TSpectrumSettings::*number, QLineEdit *field)
{
    m_orderFields.emplace_back(number, field);
}

void TSettingControls::Bind(std::uint8_t TSpectrumSettings::*mode, QComboBox *box)
{
    m_modeBoxes.emplace_back(mode, box);
}

void TSettingControls::Show(const TSpectrumSettings &stored) const
{
    const TSpectrumSettings settings = FitFlagRules::Consistent(stored);
    for (const auto &[flag, box] : m_flagBoxes)
        box->setChecked(settings.*flag);
    for (const auto &[number, field] : m_numberFields)
        field->setText(QString::fromStdString(NumberText::FloatToStr(settings.*number)));
    for (const auto &[number, field] : m_optionalFields) {
        const std::optional<long double> &value = settings.*number;
        field->setText(value ? QString::fromStdString(NumberText::FloatToStr(*value)) : QString());
    }
    for (const auto &[number, field] : m_orderFields) {
        const std::optional<int> &value = settings.*number;
        field->setText(value ? QString::number(*value) : QString());
    }
    for (const auto &[mode, box] : m_modeBoxes)
        box->setCurrentIndex(settings.*mode);
}

// Setting by setting: a spectrum whose settings stay as they were keeps its values current.
void TSettingControls::Store(TXasObject &xas) const
{
    for (const auto &[flag, box] : m_flagBoxes)
        xas.Set(flag, box->isChecked());
    for (const auto &[number, field] : m_numberFields)
        xas.Set(number, NumberText::StrToFloatEitherSeparator(field->text().toStdString()));
    for (const auto &[number, field] : m_optionalFields) {
        const std::string text = Trimmed(field);
        xas.Set(number, text.empty() ? std::optional<long double>()
                                     : NumberText::StrToFloatEitherSeparator(text));
    }
    for (const auto &[number, field] : m_orderFields) {
        const std::string text = Trimmed(field);
        // A number that is not whole is taken to the nearest order; the rules clamp it to 0 … 5.
        const auto order = [&] {
            const long double value = NumberText::StrToFloatEitherSeparator(text);
            return static_cast<int>(std::clamp(std::nearbyint(value), -1.0L, 99.0L));
        };
        xas.Set(number, text.empty() ? std::optional<int>() : std::optional<int>(order()));
    }
    for (const auto &[mode, box] : m_modeBoxes)
        xas.Set(mode, static_cast<std::uint8_t>(std::max(0, box->currentIndex())));
}
