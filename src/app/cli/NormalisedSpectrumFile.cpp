/*
 * Builds the text of one spectrum: a block of "#" lines with its source, settings and
 * coefficients, then one space-separated row per point. Text has WriteHeader fill a stream first
 * and appends the rows to the same stream. Header and rows both test PlotNormPre and PlotNormPost,
 * which keeps the column names in step with the fields.
 */
#include "NormalisedSpectrumFile.h"

#include "ValueDescription.h"

#include "model/TColumn.h"
#include "model/TXasObject.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <sstream>

namespace {

// A long double streamed directly would be cut to the stream's default six significant digits,
// 8979.123 becoming 8979.12.
std::string Exact(long double value)
{
    return NumberText::FormatExact(value);
}

// "# source column 2: i0 (counts)": the name and, in brackets, the description such as the unit.
void WriteSourceColumns(std::ostringstream &text, const TXasObject &xas)
{
    // Needs xas.Data to be set. Columns are numbered from 1 in the text, so c = 0 gives "source
    // column 1".
    for (size_t c = 0; c < xas.Data->Columns.size(); ++c) {
        const TColumn column = TColumn::FromEntry(xas.Data->Columns[c]);
        text << "# source column " << c + 1 << ": " << column.Name;
        if (!column.Description.empty())
            text << " (" << column.Description << ")";
        text << "\n";
    }
}

void WriteHeader(std::ostringstream &text, const TXasObject &xas)
{
    text << "# Ondulis normalised spectrum\n"
         << "# source: " << xas.FileName << "\n";
    // This line and the source columns make the header's length vary from spectrum to spectrum.
    if (!xas.ScanKey.empty())
        text << "# scan: " << xas.ScanKey << "\n";
    WriteSourceColumns(text, xas);
    text << "# value: " << ValueDescription(xas) << "\n"
         << "# Selected=" << xas.Selected << " ln=" << xas.Ln << " negate=" << xas.Negate
         << " ZSelected=" << xas.ZSelected << " NSelected=" << xas.NSelected << "\n"
         << "# NormPre=" << xas.NormPre << " PlotNormPre=" << xas.PlotNormPre
         << " NormPreRangeA=" << Exact(xas.NormPreRangeA)
         << " NormPreRangeB=" << Exact(xas.NormPreRangeB) << "\n"
         << "# NormPost=" << xas.NormPost << " PlotNormPost=" << xas.PlotNormPost
         << " NormPostRangeA=" << Exact(xas.NormPostRangeA)
         << " NormPostRangeB=" << Exact(xas.NormPostRangeB) << "\n"
         << "# Shift=" << Exact(xas.Shift) << "\n"
         << "# PreSlope=" << Exact(xas.PreSlope) << " PreIntercept=" << Exact(xas.PreIntercept)
         << "\n"
         << "# PostC2=" << Exact(xas.PostC2) << " PostC1=" << Exact(xas.PostC1)
         << " PostC0=" << Exact(xas.PostC0) << "\n"
         << "#------------------------\n"
         << "# energy value" << (xas.PlotNormPre ? " pre_edge" : "")
         << (xas.PlotNormPost ? " post_edge" : "") << "\n";
}

} // namespace

namespace NormalisedSpectrumFile {

// A spectrum without points yields the header alone.
std::string Text(TXasObject &xas)
{
    std::ostringstream text;
    WriteHeader(text, xas);
    for (size_t i = 0; i < xas.PointCount(); ++i) {
        const long double energy = xas.Energy(i);
        text << Exact(energy) << ' ' << Exact(xas.Value(i));
        // Same order as the names ending the header: with both flags a row has four fields, with
        // PlotNormPost alone the third is post_edge.
        if (xas.PlotNormPre)
            text << ' ' << Exact(xas.PreLine(energy));
        if (xas.PlotNormPost)
            text << ' ' << Exact(xas.PostCurve(energy));
        text << '\n';
    }
    return text.str();
}

} // namespace NormalisedSpectrumFile
