#pragma once

#include "TSourceMetadata.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TextFileReader;
class TValueTable;

// Reads column text, as XDI files, plain text under a "#" header, bare numbers or
// comma-separated values: a header of blank lines and comment lines ("#", ";", "%", "!"), then
// rows of numbers separated by spaces, tabs and commas. XDI "Family.key: value" lines become
// parameters, and "Column.N" lines (else a fitting label line, else numbered names) name the
// columns. Numbers read as in the own format, so the same digits give the same bits.
class TColumnTextReader
{
public:
    explicit TColumnTextReader(TextFileReader &source);

    // Reads the source from its first byte: the header, then the rows into values, one column
    // per number of the first row. A text without a data row leaves values untouched and gives
    // false.
    bool ReadInto(TValueTable &values);

    // What the header of a text that ReadInto read holds: its lines as the comment block, its
    // "Family.key=value" parameters, and one "name=description" entry for each column.
    std::string TakeComments() { return std::move(m_comments); }
    std::vector<std::string> TakeParameters() { return std::move(m_parameters); }
    std::vector<std::string> ColumnEntries(size_t columnCount) const;
    // Its fields, comments and programs (TSourceMetadata), for a table of columnCount columns.
    TSourceMetadata TakeMetadata(size_t columnCount);

private:
    bool ReadHeaderAndCountRows(std::string &firstRow, size_t &rowCount);
    void ReadHeaderLine(std::string_view text);
    void KeepComment(std::string_view text);
    void ReadRows(TValueTable &values, size_t rowCount);

    TextFileReader &m_source;
    size_t m_headerLines = 0;
    std::string m_comments;
    std::vector<std::string> m_parameters;
    std::map<size_t, std::string> m_namedColumns; // from "Column.N" lines, by column index
    std::string m_labelLine;
    TSourceMetadata m_metadata;
    bool m_inUserComments = false; // after XDI's "///", before its "---"
};
