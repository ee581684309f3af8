#include "TSettingControls.h"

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

void TSettingControls::Store(TSpectrumSettings &settings) const
{
    for (const auto &[flag, box] : flagBoxes)
        settings.*flag = box->isChecked();
    for (const auto &[number, field] : numberFields)
        settings.*number = NumberText::StrToFloat(field->text().toStdString());
}
