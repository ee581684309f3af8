#include "TSettingControls.h"

#include "model/TXasObject.h"
#include "platform/NumberText.h"

#include <QCheckBox>
#include <QLineEdit>

void TSettingControls::Bind(bool TSpectrumSettings::*flag, QCheckBox *box)
{
    m_flagBoxes.emplace_back(flag, box);
}

void TSettingControls::Bind(long double TSpectrumSettings::*number, QLineEdit *field)
{
    m_numberFields.emplace_back(number, field);
}

void TSettingControls::Show(const TSpectrumSettings &settings) const
{
    for (const auto &[flag, box] : m_flagBoxes)
        box->setChecked(settings.*flag);
    for (const auto &[number, field] : m_numberFields)
        field->setText(QString::fromStdString(NumberText::FloatToStr(settings.*number)));
}

// Setting by setting: a spectrum whose settings stay as they were keeps its values current.
void TSettingControls::Store(TXasObject &xas) const
{
    for (const auto &[flag, box] : m_flagBoxes)
        xas.Set(flag, box->isChecked());
    for (const auto &[number, field] : m_numberFields)
        xas.Set(number, NumberText::StrToFloatEitherSeparator(field->text().toStdString()));
}
