#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

class TextFileReader;
class TXasData;

// Reads column text, as XDI files, plain text under a "#" header, bare numbers or
// comma-separated values: a header of blank lines and comment lines ("#", ";", "%", "!"), then
// rows of numbers separated by spaces, tabs and commas. XDI "Family.key: value" lines become
// parameters, and "Column.N" lines (else a fitting label line, else numbered names) name the
// columns. Numbers read as in the own format, so the same digits give the same bits.
class TColumnTextReader
{
public:
    explicit TColumnTextReader(TextFileReader &source);

    // Reads the source from its first byte into data. A text without a data row leaves data
    // untouched and gives false.
    bool ReadInto(TXasData &data);

private:
    bool ReadHeaderAndCountRows(std::string &firstRow, size_t &rowCount);
    void ReadHeaderLine(std::string_view text);
    std::vector<std::string> ColumnEntries(size_t columnCount) const;
    void ReadRows(TXasData &data, size_t rowCount);

    TextFileReader &m_source;
    size_t m_headerLines = 0;
    std::string m_comments;
    std::vector<std::string> m_parameters;
    std::map<size_t, std::string> m_namedColumns; // from "Column.N" lines, by column index
    std::string m_labelLine;
};
