#include "TColumnTextReader.h"

#include "TColumn.h"
#include "TColumnTextLines.h"
#include "TValueTable.h"

#include "platform/NumberText.h"
#include "platform/TextTrim.h"

namespace {

using TextTrim::TrimLeft;
using TextTrim::TrimRight;

// Tokens are separated by runs of blanks, tabs, commas and the other control characters.
bool IsSeparator(char c)
{
    return c == ',' || TextTrim::IsBlankOrControl(c);
}

bool IsCommentCharacter(char c)
{
    return c == '#' || c == ';' || c == '%' || c == '!';
}

// A label line is a line of words without a comment character in front, before the first row.
enum class LineKind { Blank, Comment, Label, Row };

size_t SkipSeparators(std::string_view line, size_t i)
{
    while (i < line.size() && IsSeparator(line[i]))
        ++i;
    return i;
}

LineKind KindOf(std::string_view line)
{
    const size_t first = SkipSeparators(line, 0);
    if (first == line.size())
        return LineKind::Blank;
    return IsCommentCharacter(line[first]) ? LineKind::Comment : LineKind::Row;
}

template <typename Visit> void ForEachWord(std::string_view line, Visit visit)
{
    for (size_t i = SkipSeparators(line, 0); i < line.size(); i = SkipSeparators(line, i)) {
        const size_t start = i;
        while (i < line.size() && !IsSeparator(line[i]))
            ++i;
        if (!visit(line.substr(start, i - start)))
            return;
    }
}

std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    ForEachWord(line, [&](std::string_view word) {
        words.push_back(word);
        return true;
    });
    return words;
}

bool HasNumber(std::string_view line)
{
    bool found = false;
    ForEachWord(line, [&](std::string_view word) {
        long double value = 0.0L;
        found = NumberText::ParseDataToken(word, value);
        return !found;
    });
    return found;
}

// Before the first row, a line that holds no number is a header line as well: the label line
// of a comma-separated file, for instance, is not a row of zeros.
LineKind HeaderKindOf(std::string_view line)
{
    const LineKind kind = KindOf(line);
    return kind == LineKind::Row && !HasNumber(line) ? LineKind::Label : kind;
}

// What a header line gives to the comments: a comment without its comment character, all
// left-trimmed.
std::string_view HeaderText(std::string_view line, LineKind kind)
{
    switch (kind) {
    case LineKind::Comment:
        return TrimLeft(line.substr(SkipSeparators(line, 0) + 1));
    case LineKind::Label:
        return TrimLeft(line);
    default:
        return {};
    }
}

// ASCII only, whatever the locale.
bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

size_t SkipWordCharacters(std::string_view text, size_t i)
{
    while (i < text.size() &&
           (IsLetter(text[i]) || (text[i] >= '0' && text[i] <= '9') || text[i] == '_'))
        ++i;
    return i;
}

// An XDI field line "Family.key: value": the family starts with a letter, family and key are
// letters, digits and underscores. The value is trimmed.
struct Field
{
    std::string_view family;
    std::string_view key;
    std::string_view value;
};

bool ParseField(std::string_view text, Field &field)
{
    if (text.empty() || !IsLetter(text[0]))
        return false;
    const size_t dot = SkipWordCharacters(text, 0);
    if (dot == text.size() || text[dot] != '.')
        return false;
    const size_t keyEnd = SkipWordCharacters(text, dot + 1);
    size_t colon = keyEnd;
    while (colon < text.size() && (text[colon] == ' ' || text[colon] == '\t'))
        ++colon;
    if (keyEnd == dot + 1 || colon == text.size() || text[colon] != ':')
        return false;
    field.family = text.substr(0, dot);
    field.key = text.substr(dot + 1, keyEnd - dot - 1);
    field.value = TrimRight(TrimLeft(text.substr(colon + 1)));
    return true;
}

// XDI's field-end "///" and header-end "---": three or more of the character, nothing else.
bool IsSeparatorLine(std::string_view text, char c)
{
    text = TrimRight(text);
    return text.size() >= 3 && text.find_first_not_of(c) == std::string_view::npos;
}

// "Column" in any letter case.
bool IsColumnFamily(std::string_view family)
{
    constexpr std::string_view column = "column";
    if (family.size() != column.size())
        return false;
    for (size_t i = 0; i < column.size(); ++i)
        if ((family[i] | 0x20) != column[i])
            return false;
    return true;
}

// "Column.N" names column N - 1; false for a key that is no number from 1 up.
bool ColumnIndex(std::string_view key, size_t &index)
{
    if (key.empty() || key.size() > 9)
        return false;
    size_t number = 0;
    for (const char c : key) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<size_t>(c - '0');
    }
    if (number == 0)
        return false;
    index = number - 1;
    return true;
}

// "energy eV" gives "energy=eV": the name is the first word, the description the rest.
std::string ColumnEntry(std::string_view value)
{
    size_t nameEnd = 0;
    while (nameEnd < value.size() && !TextTrim::IsBlankOrControl(value[nameEnd]))
        ++nameEnd;
    return TColumn{std::string(value.substr(0, nameEnd)),
                   std::string(TrimLeft(value.substr(nameEnd)))}
        .Entry();
}

// Tokens beyond the columns are ignored; missing ones and those that are no number stay 0.
void ReadRow(std::string_view line, TValueTable::Row row, size_t columnCount)
{
    size_t c = 0;
    ForEachWord(line, [&](std::string_view token) {
        if (c == columnCount)
            return false;
        long double value = 0.0L;
        if (NumberText::ParseDataToken(token, value))
            row.Set(c, value);
        return ++c < columnCount;
    });
}

} // namespace

TColumnTextReader::TColumnTextReader(TextFileReader &source) : m_source(source) {}

bool TColumnTextReader::ReadInto(TValueTable &values)
{
    std::string firstRow;
    size_t rowCount = 0;
    if (!ReadHeaderAndCountRows(firstRow, rowCount))
        return false;
    values = TValueTable(Words(firstRow).size());
    ReadRows(values, rowCount);
    return true;
}

// One pass over the text: the header lines, the first row and how many rows there are, so that
// the table is allocated once. False when there is no row.
bool TColumnTextReader::ReadHeaderAndCountRows(std::string &firstRow, size_t &rowCount)
{
    TColumnTextLines lines(m_source);
    std::string_view line;
    LineKind kind = LineKind::Blank;
    while (lines.Next(line) && (kind = HeaderKindOf(line)) != LineKind::Row) {
        ++m_headerLines;
        ReadHeaderLine(HeaderText(line, kind));
    }
    if (kind != LineKind::Row)
        return false;
    firstRow = line;
    rowCount = 1;
    while (lines.Next(line))
        rowCount += KindOf(line) == LineKind::Row;
    return true;
}

// Field lines and the label line are comments as well. The label line is the last header line
// with text, unless that is a field line.
void TColumnTextReader::ReadHeaderLine(std::string_view text)
{
    m_comments += text;
    m_comments += "\r\n";
    if (text.empty()) {
        KeepComment(text);
        return;
    }
    Field field;
    if (!ParseField(text, field)) {
        m_labelLine = text;
        KeepComment(text);
        return;
    }
    m_metadata.Fields.push_back(
        {std::string(field.family) + "." + std::string(field.key), std::string(field.value)});
    m_labelLine.clear();
    std::string parameter(field.family);
    parameter += '.';
    parameter += field.key;
    parameter += '=';
    parameter += field.value;
    m_parameters.push_back(std::move(parameter));
    size_t index = 0;
    if (IsColumnFamily(field.family) && ColumnIndex(field.key, index) && !field.value.empty())
        m_namedColumns[index] = ColumnEntry(field.value);
}

// Per column: its "Column.N" line, else the word of a label line with one word per column,
// else "Spalte" and its number as the user counts columns.
// Besides its fields a header holds comments: not the XDI version line, whose programs are kept,
// nor the "///" and "---" separators, nor empty lines outside XDI's user comments.
void TColumnTextReader::KeepComment(std::string_view text)
{
    if (m_headerLines == 1 && text.starts_with("XDI/")) {
        const std::vector<std::string_view> words = Words(text);
        m_metadata.Programs.assign(words.begin() + 1, words.end());
    } else if (IsSeparatorLine(text, '/')) {
        m_inUserComments = true;
    } else if (IsSeparatorLine(text, '-')) {
        m_inUserComments = false;
    } else if (!text.empty() || m_inUserComments) {
        m_metadata.Comments.emplace_back(text);
    }
}

// The label line is no comment when it names the columns.
TSourceMetadata TColumnTextReader::TakeMetadata(size_t columnCount)
{
    std::vector<std::string> &comments = m_metadata.Comments;
    if (!comments.empty() && comments.back() == m_labelLine &&
        Words(m_labelLine).size() == columnCount)
        comments.pop_back();
    return std::move(m_metadata);
}

std::vector<std::string> TColumnTextReader::ColumnEntries(size_t columnCount) const
{
    const std::vector<std::string_view> labels = Words(m_labelLine);
    std::vector<std::string> entries;
    entries.reserve(columnCount);
    for (size_t c = 0; c < columnCount; ++c) {
        if (const auto named = m_namedColumns.find(c); named != m_namedColumns.end())
            entries.push_back(named->second);
        else if (labels.size() == columnCount)
            entries.push_back(TColumn{std::string(labels[c]), {}}.Entry());
        else
            entries.push_back(TColumn{"Spalte" + std::to_string(c + 1), {}}.Entry());
    }
    return entries;
}

void TColumnTextReader::ReadRows(TValueTable &values, size_t rowCount)
{
    const size_t columnCount = values.ColumnCount();
    values.Reserve(rowCount);
    TColumnTextLines lines(m_source);
    std::string_view line;
    for (size_t i = 0; i < m_headerLines; ++i)
        lines.Next(line);
    // A file that grows meanwhile, as one being written by the beamline, gives the rows counted.
    for (size_t rows = 0; rows < rowCount && lines.Next(line);) {
        if (KindOf(line) == LineKind::Row) {
            ReadRow(line, values.AppendRow(), columnCount);
            ++rows;
        }
    }
}
