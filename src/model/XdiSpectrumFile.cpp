#include "XdiSpectrumFile.h"

#include "ExportLines.h"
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
         << "# Ondulis.source: " << ExportLines::OneLine(xas.SourceName()) << "\n";
    if (!xas.ScanKey.empty())
        text << "# Ondulis.scan: " << ExportLines::OneLine(xas.ScanKey) << "\n";
    text << "# Ondulis.value: " << ExportLines::OneLine(ValueDescription(xas)) << "\n";
    WriteSettings(text, xas);
    text << "#----\n"
         << "# energy " << value << "\n";
    std::string file = text.str();
    file.reserve(file.size() + ExportLines::RowBytes(xas.PointCount(), 2));
    for (size_t i = 0; i < xas.PointCount(); ++i) {
        const long double row[2] = {xas.Energy(i), xas.Value(i)};
        ExportLines::AppendRow(file, row);
    }
    return file;
}

} // namespace XdiSpectrumFile
