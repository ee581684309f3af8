/*
 * Joins the names of the chosen columns into a quotient and appends a suffix for each processing
 * step that is switched on.
 */
#include "ValueDescription.h"

#include "TColumn.h"
#include "TXasObject.h"

namespace {

std::string ColumnNames(const TXasObject &xas, bool numerator)
{
    std::string names;
    for (size_t c = 0; c < xas.Data().Columns.size(); ++c) {
        const bool chosen = numerator ? xas.IsNumerator(static_cast<int>(c))
                                      : xas.IsDenominator(static_cast<int>(c));
        if (!chosen)
            continue;
        names += (names.empty() ? "" : " + ") + TColumn::FromEntry(xas.Data().Columns[c]).Name;
    }
    // The loop visits only the data's own columns, so a set holding only columns beyond them also
    // gives "1".
    return names.empty() ? "1" : names;
}

} // namespace

// The edge-step modes name what they make of that value.
std::string ValueDescription(const TXasObject &xas)
{
    const TSpectrumSettings &s = xas.Settings();
    // Ln with NormMode 2 gives "(i0) / (itrans), ln, flat".
    return "(" + ColumnNames(xas, true) + ") / (" + ColumnNames(xas, false) + ")" +
           (s.Ln ? ", ln" : "") + (s.Negate ? ", negated" : "") +
           (s.NormMode == 1   ? ", norm"
            : s.NormMode == 2 ? ", flat"
                              : "");
}
