#include "TSettingControls.h"

#include "model/TXasObject.h"
#include "platform/NumberText.h"

#include <QCheckBox>
#include <QLineEdit>

void TSettingControls::Bind(bool TSpectrumSettings::*flag, QCheckBox *box)
{
    flagBoxes.emplace_back(flag, box);
}

void TSettingControls::Bind(long double TSpectrumSettings::*number, QLineEdit *field)
{
    numberFields.emplace_back(number, field);
}

void TSettingControls::Show(const TSpectrumSettings &settings) const
{
    for (const auto &[flag, box] : flagBoxes)
        box->setChecked(settings.*flag);
    for (const auto &[number, field] : numberFields)
        field->setText(QString::fromStdString(NumberText::FloatToStr(settings.*number)));
}

// Setting by setting: a spectrum whose settings stay as they were keeps its values current.
void TSettingControls::Store(TXasObject &xas) const
{
    for (const auto &[flag, box] : flagBoxes)
        xas.Set(flag, box->isChecked());
    for (const auto &[number, field] : numberFields)
        xas.Set(number, NumberText::StrToFloat(field->text().toStdString()));
}
