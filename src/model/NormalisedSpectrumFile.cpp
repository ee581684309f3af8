/*
 * Turns one spectrum into export text: the header is composed in a string stream, then the data
 * rows are appended to the finished header string. WriteHeader and Text each work out from the
 * series and the plot settings which columns appear, so a change to one must be matched in the
 * other or the column names no longer fit the rows. The header helpers write in sequence to the
 * same stream, and some leave a line open for the next one to continue.
 */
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
    for (size_t c = 0; c < xas.Data().Columns.size(); ++c) {
        // Numbers in the file count from 1, so Columns[0] is written as "source column 1".
        const TColumn column = TColumn::FromEntry(xas.Data().Columns[c]);
        text << "# source column " << c + 1 << ": " << ExportLines::OneLine(column.Name);
        if (!column.Description.empty())
            text << " (" << ExportLines::OneLine(column.Description) << ")";
        text << "\n";
    }
}

// " key=value" for every setting and coefficient, a line per group of the table.
void WriteSettings(std::ostringstream &text, const TXasObject &xas)
{
    // Starting from the first field's group prevents a line break before the first setting, which
    // continues the line that WriteHeader left open.
    auto group = SpectrumSettingsTable::Fields().front().group;
    for (const SpectrumSettingsTable::Field &field : SpectrumSettingsTable::Fields()) {
        // A skipped field leaves the group unchanged, so a group with nothing to write produces no
        // bare "#" line. Fields of one group must be adjacent in the table, or the group is split
        // over several lines.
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

// "# Family.name: value" for each field the source gave, then its comments, each on a "#" line.
void WriteSourceMetadata(std::ostringstream &text, const TXasObject &xas)
{
    const TSourceMetadata metadata = ExportLines::Carried(xas.Data().Metadata);
    for (const TSourceMetadata::Field &field : metadata.Fields)
        text << "# " << field.Name << ": " << field.Value << "\n";
    for (const std::string &comment : metadata.Comments)
        text << "# " << comment << "\n";
}

// The edge-step normalisation as the fits used it, after the defaults and the clips.
void WriteEdgeUsed(std::ostringstream &text, const TXasObject &xas)
{
    const EdgeResult &edge = xas.Edge();
    text << "# used: E0=" << Exact(edge.E0) << " EdgeStep=" << Exact(edge.EdgeStep)
         << " PreEdge1=" << Exact(edge.PreEdge1) << " PreEdge2=" << Exact(edge.PreEdge2)
         << " NormEdge1=" << Exact(edge.NormEdge1) << " NormEdge2=" << Exact(edge.NormEdge2)
         << " NormOrder=" << edge.NormOrder << "\n";
}

void WriteHeader(std::ostringstream &text, const TXasObject &xas, TSeries series)
{
    text << "# Ondulis normalised spectrum\n"
         << "# source: " << ExportLines::OneLine(xas.SourceName()) << "\n";
    if (!xas.ScanKey().empty())
        text << "# scan: " << ExportLines::OneLine(xas.ScanKey()) << "\n";
    WriteSourceColumns(text, xas);
    WriteSourceMetadata(text, xas);
    // The "Selected" line gets no line end here; WriteSettings adds its pairs to it and ends the
    // last line.
    text << "# value: " << ExportLines::OneLine(ValueDescription(xas)) << "\n"
         << "# Selected=" << xas.Selected();
    WriteSettings(text, xas);
    if (xas.Settings().NormMode != 0)
        WriteEdgeUsed(text, xas);
    text << "#------------------------\n";
    // The derivative has just two columns, matching Text, where pre and post are both false for
    // that series.
    if (series == TSeries::Derivative)
        text << "# energy derivative\n";
    else
        text << "# energy value" << (xas.Settings().PlotNormPre ? " pre_edge" : "")
             << (xas.Settings().PlotNormPost ? " post_edge" : "") << "\n";
}

} // namespace

namespace NormalisedSpectrumFile {

std::string Text(TXasObject &xas, TSeries series)
{
    std::ostringstream header;
    WriteHeader(header, xas, series);
    std::string text = header.str();
    // The drawn line and curve go with the values only.
    const bool pre = series == TSeries::Value && xas.Settings().PlotNormPre;
    const bool post = series == TSeries::Value && xas.Settings().PlotNormPost;
    // The flags count as 0 or 1, so with both curves drawn the estimate is for 2 + 1 + 1 = 4
    // columns. Reserving once saves repeated growth while rows are appended.
    text.reserve(text.size() + ExportLines::RowBytes(xas.PointCount(), 2 + pre + post));
    for (size_t i = 0; i < xas.PointCount(); ++i) {
        const long double energy = xas.Energy(i);
        // Four slots fit the widest row, and count tracks how many are filled. With the post-edge
        // curve alone it lands in row[2] and count becomes 3, just as the header then names
        // post_edge directly after value.
        long double row[4] = {energy, xas.SeriesValue(series, i)};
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
