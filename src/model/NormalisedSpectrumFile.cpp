#include "NormalisedSpectrumFile.h"

#include "ExportLines.h"
#include "ValueDescription.h"

#include "SpectrumSettingsTable.h"
#include "TColumn.h"
#include "TXasObject.h"
#include "platform/NumberText.h"

#include <sstream>

namespace {

std::string Exact(long double value)
{
    return NumberText::FormatExact(value);
}

// "# source column 2: i0 (counts)": the name and, in brackets, the description such as the unit.
void WriteSourceColumns(std::ostringstream &text, const TXasObject &xas)
{
    for (size_t c = 0; c < xas.Data->Columns.size(); ++c) {
        const TColumn column = TColumn::FromEntry(xas.Data->Columns[c]);
        text << "# source column " << c + 1 << ": " << ExportLines::OneLine(column.Name);
        if (!column.Description.empty())
            text << " (" << ExportLines::OneLine(column.Description) << ")";
        text << "\n";
    }
}

// " key=value" for every setting and coefficient, a line per group of the table.
void WriteSettings(std::ostringstream &text, const TXasObject &xas)
{
    auto group = SpectrumSettingsTable::Fields().front().group;
    for (const SpectrumSettingsTable::Field &field : SpectrumSettingsTable::Fields()) {
        if (!SpectrumSettingsTable::Written(field, xas.Settings()))
            continue;
        if (field.group != group) {
            text << "\n#";
            group = field.group;
        }
        text << ' ' << field.key << '='
             << SpectrumSettingsTable::Text(field, xas.Settings(), Exact);
    }
    text << "\n";
}

void WriteHeader(std::ostringstream &text, const TXasObject &xas)
{
    text << "# Ondulis normalised spectrum\n"
         << "# source: " << ExportLines::OneLine(xas.SourceName()) << "\n";
    if (!xas.ScanKey.empty())
        text << "# scan: " << ExportLines::OneLine(xas.ScanKey) << "\n";
    WriteSourceColumns(text, xas);
    text << "# value: " << ExportLines::OneLine(ValueDescription(xas)) << "\n"
         << "# Selected=" << xas.Selected;
    WriteSettings(text, xas);
    text << "#------------------------\n"
         << "# energy value" << (xas.Settings().PlotNormPre ? " pre_edge" : "")
         << (xas.Settings().PlotNormPost ? " post_edge" : "") << "\n";
}

} // namespace

namespace NormalisedSpectrumFile {

std::string Text(TXasObject &xas)
{
    std::ostringstream header;
    WriteHeader(header, xas);
    std::string text = header.str();
    const bool pre = xas.Settings().PlotNormPre;
    const bool post = xas.Settings().PlotNormPost;
    text.reserve(text.size() + ExportLines::RowBytes(xas.PointCount(), 2 + pre + post));
    for (size_t i = 0; i < xas.PointCount(); ++i) {
        const long double energy = xas.Energy(i);
        long double row[4] = {energy, xas.Value(i)};
        size_t count = 2;
        if (pre)
            row[count++] = xas.PreLine(energy);
        if (post)
            row[count++] = xas.PostCurve(energy);
        ExportLines::AppendRow(text, std::span(row, count));
    }
    return text;
}

} // namespace NormalisedSpectrumFile
