#include "XdiSpectrumFile.h"

#include "ValueDescription.h"

#include "SpectrumSettingsTable.h"
#include "TXasObject.h"
#include "platform/NumberText.h"
#include "platform/ProgramVersion.h"

#include <sstream>

namespace {

std::string Exact(long double value)
{
    return NumberText::FormatExact(value);
}

// A header value is one line: a control character in a file name would end it early.
std::string OneLine(std::string text)
{
    for (char &c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    return text;
}

// Normalised by both the pre-edge line and the post-edge curve, the value is what XDI calls
// "norm"; anything less is still an absorption.
std::string ValueName(const TXasObject &xas)
{
    return xas.Settings().NormPre && xas.Settings().NormPost ? "norm" : "mu";
}

void WriteSettings(std::ostringstream &text, const TXasObject &xas)
{
    for (const SpectrumSettingsTable::Field &field : SpectrumSettingsTable::Fields())
        if (SpectrumSettingsTable::Written(field, xas.Settings()))
            text << "# Ondulis." << field.key << ": "
                 << SpectrumSettingsTable::Text(field, xas.Settings(), Exact) << "\n";
}

} // namespace

namespace XdiSpectrumFile {

std::string Text(TXasObject &xas)
{
    const std::string value = ValueName(xas);
    std::ostringstream text;
    text << "# XDI/1.0 Ondulis/" << ProgramVersion::ProgramVersionNumber() << "\n"
         << "# Column.1: energy eV\n"
         << "# Column.2: " << value << "\n"
         << "# Ondulis.source: " << OneLine(xas.FileName) << "\n";
    if (!xas.ScanKey.empty())
        text << "# Ondulis.scan: " << OneLine(xas.ScanKey) << "\n";
    text << "# Ondulis.value: " << OneLine(ValueDescription(xas)) << "\n";
    WriteSettings(text, xas);
    text << "#----\n"
         << "# energy " << value << "\n";
    for (size_t i = 0; i < xas.PointCount(); ++i)
        text << Exact(xas.Energy(i)) << ' ' << Exact(xas.Value(i)) << '\n';
    return text.str();
}

} // namespace XdiSpectrumFile
