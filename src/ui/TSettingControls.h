#pragma once

#include "model/TSpectrumSettings.h"

#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TXasObject;

// The main window's flag and number controls, each bound to the setting it shows. Show and Store
// go through the bindings, so a setting with a bound control cannot be left out of either.
// Column sets have their own controls (TColumnControls).
class TSettingControls
{
public:
    // Bindings are shown and stored in the order they are added. A spectrum's fit flags follow
    // their rules already, so the fit box rules change nothing while they are shown.
    void Bind(bool TSpectrumSettings::*flag, QCheckBox *box);
    void Bind(long double TSpectrumSettings::*number, QLineEdit *field);
    // An empty field leaves the parameter to the rules.
    void Bind(std::optional<long double> TSpectrumSettings::*number, QLineEdit *field);
    void Bind(std::optional<int> TSpectrumSettings::*number, QLineEdit *field);
    // The item's index is the mode.
    void Bind(std::uint8_t TSpectrumSettings::*mode, QComboBox *box);

    // Flags first, then the numbers in their shortest text.
    void Show(const TSpectrumSettings &settings) const;
    // Raises the conversion error at the first field that holds no number, after storing
    // everything before it.
    void Store(TXasObject &xas) const;

private:
    std::vector<std::pair<bool TSpectrumSettings::*, QCheckBox *>> m_flagBoxes;
    std::vector<std::pair<long double TSpectrumSettings::*, QLineEdit *>> m_numberFields;
    std::vector<std::pair<std::optional<long double> TSpectrumSettings::*, QLineEdit *>>
        m_optionalFields;
    std::vector<std::pair<std::optional<int> TSpectrumSettings::*, QLineEdit *>> m_orderFields;
    std::vector<std::pair<std::uint8_t TSpectrumSettings::*, QComboBox *>> m_modeBoxes;
};
