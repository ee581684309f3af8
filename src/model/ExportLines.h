#pragma once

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

// Room that rows of that many numbers take at most, for reserving.
std::size_t RowBytes(std::size_t rows, std::size_t numbersPerRow);

} // namespace ExportLines
