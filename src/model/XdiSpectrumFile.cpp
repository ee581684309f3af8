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

// Normalised by both the pre-edge line and the post-edge curve, or to the edge step, the value
// is what XDI calls "norm"; flattened, "flat"; anything less is still an absorption. The
// derivative is named as the peers name theirs.
std::string ValueName(const TXasObject &xas, TSeries series)
{
    const TSpectrumSettings &s = xas.Settings();
    if (series == TSeries::Derivative)
        return s.NormMode == 2 ? "dflatde" : "dmude";
    if (s.NormMode == 1)
        return "norm";
    if (s.NormMode == 2)
        return "flat";
    return s.NormPre && s.NormPost ? "norm" : "mu";
}

// E0 in the XDI dictionary's field, the rest of what the edge-step normalisation used beside it.
void WriteEdgeUsed(std::ostringstream &text, const TXasObject &xas)
{
    const EdgeResult &edge = xas.Edge();
    text << "# Scan.edge_energy: " << Exact(edge.E0) << "\n"
         << "# Ondulis.edge_step: " << Exact(edge.EdgeStep) << "\n"
         << "# Ondulis.pre_edge_range: " << Exact(edge.PreEdge1) << ' ' << Exact(edge.PreEdge2)
         << "\n"
         << "# Ondulis.norm_range: " << Exact(edge.NormEdge1) << ' ' << Exact(edge.NormEdge2)
         << "\n"
         << "# Ondulis.norm_order: " << edge.NormOrder << "\n";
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

std::string Text(TXasObject &xas, TSeries series)
{
    const std::string value = ValueName(xas, series);
    TSourceMetadata metadata = ExportLines::Carried(xas.Data().Metadata);
    // The edge energy found here stands once, in place of the source's.
    if (xas.Settings().NormMode != 0)
        std::erase_if(metadata.Fields, [](const TSourceMetadata::Field &field) {
            return field.Name == "Scan.edge_energy";
        });
    std::ostringstream text;
    text << "# XDI/1.0 ";
    for (const std::string &program : metadata.Programs)
        text << program << ' ';
    text << "Ondulis/" << ProgramVersion::ProgramVersionNumber() << "\n"
         << "# Column.1: energy eV\n"
         << "# Column.2: " << value << "\n";
    for (const TSourceMetadata::Field &field : metadata.Fields)
        text << "# " << field.Name << ": " << field.Value << "\n";
    text << "# Ondulis.source: " << ExportLines::OneLine(xas.SourceName()) << "\n";
    if (!xas.ScanKey().empty())
        text << "# Ondulis.scan: " << ExportLines::OneLine(xas.ScanKey()) << "\n";
    text << "# Ondulis.value: " << ExportLines::OneLine(ValueDescription(xas)) << "\n";
    WriteSettings(text, xas);
    if (xas.Settings().NormMode != 0)
        WriteEdgeUsed(text, xas);
    // XDI's user comments follow the fields behind "///".
    if (!metadata.Comments.empty())
        text << "# ///\n";
    for (const std::string &comment : metadata.Comments)
        text << "# " << comment << "\n";
    text << "#----\n"
         << "# energy " << value << "\n";
    std::string file = text.str();
    file.reserve(file.size() + ExportLines::RowBytes(xas.PointCount(), 2));
    for (size_t i = 0; i < xas.PointCount(); ++i) {
        const long double row[2] = {xas.Energy(i), xas.SeriesValue(series, i)};
        ExportLines::AppendRow(file, row);
    }
    return file;
}

} // namespace XdiSpectrumFile
