#pragma once

#include "TSourceMetadata.h"

#include <cstddef>
#include <span>
#include <string>

// What both export writers write the same way: header values kept to one line, and rows of
// numbers with 21 significant digits that read back to the same 80-bit values.
namespace ExportLines {

// A header value as one line: a control character (a line break in a file or dataset name)
// would end the line early and break the header, so each becomes "?".
std::string OneLine(std::string text);

// The numbers separated by single spaces, then a line end.
void AppendRow(std::string &text, std::span<const long double> numbers);

// The source's metadata as both writers carry it, each value and comment on one line: the fields
// with XDI names, and as comments the source's comments, then "name = value" for a field whose
// name is no XDI name (so written, no reader takes it for a field). The source's own Column and
// Ondulis fields are left out: they describe columns and a processing that the export's own
// fields replace.
TSourceMetadata Carried(const TSourceMetadata &source);

// Room that rows of that many numbers take at most, for reserving.
std::size_t RowBytes(std::size_t rows, std::size_t numbersPerRow);

} // namespace ExportLines
