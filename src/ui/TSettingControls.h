#pragma once

#include "model/TSpectrumSettings.h"

#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;
class TXasObject;

// The main window's flag and number controls, each bound to the setting it shows. Show and Store
// go through the bindings, so a setting with a bound control cannot be left out of either.
// Column sets have their own controls (TColumnControls).
class TSettingControls
{
public:
    // Binds every setting whose line in SpectrumSettingsTable names a control to the child of
    // window with that object name; a missing control, or one of the wrong kind, is a fault of
    // the program and ends it.
    void BindTable(const QWidget &window);

    // Flags first, then the numbers in their shortest text; the fit flags as the rules make them
    // (FitFlagRules::Consistent), so the fit box rules change nothing while they are shown.
    void Show(const TSpectrumSettings &settings) const;
    // Raises the conversion error at the first field that holds no number, after storing
    // everything before it.
    void Store(TXasObject &xas) const;

private:
    void Bind(bool TSpectrumSettings::*flag, QCheckBox *box);
    void Bind(long double TSpectrumSettings::*number, QLineEdit *field);
    // An empty field leaves the parameter to the rules.
    void Bind(std::optional<long double> TSpectrumSettings::*number, QLineEdit *field);
    void Bind(std::optional<int> TSpectrumSettings::*number, QLineEdit *field);
    // The item's index is the mode.
    void Bind(std::uint8_t TSpectrumSettings::*mode, QComboBox *box);
    [[noreturn]] static void NoControl(const char *key);

    std::vector<std::pair<bool TSpectrumSettings::*, QCheckBox *>> m_flagBoxes;
    std::vector<std::pair<long double TSpectrumSettings::*, QLineEdit *>> m_numberFields;
    std::vector<std::pair<std::optional<long double> TSpectrumSettings::*, QLineEdit *>>
        m_optionalFields;
    std::vector<std::pair<std::optional<int> TSpectrumSettings::*, QLineEdit *>> m_orderFields;
    std::vector<std::pair<std::uint8_t TSpectrumSettings::*, QComboBox *>> m_modeBoxes;
};
