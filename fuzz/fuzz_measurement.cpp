// Measurement files (the own format and column text): the reader against a plain reference
// reading of the same bytes, and, for some inputs, reading from a file against reading from
// memory with the input's bytes placed across the reader's block boundary.

#include "FuzzSupport.h"

#include "model/TXasData.h"
#include "platform/Exceptions.h"
#include "platform/TextFileReader.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using FuzzSupport::SameBits;

// The reader's block size: files larger than this are read in pieces.
constexpr size_t kReaderBlock = size_t{1} << 16;
// Columns times lines above this would only measure the allocator.
constexpr size_t kMaxCells = size_t{1} << 18;

struct ReferenceData
{
    std::string comments;
    std::vector<std::string> columns;
    std::vector<std::string> parameters;
    std::vector<std::vector<long double>> rows;
};

bool IsBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

std::string TrimLeft(const std::string &s)
{
    size_t i = 0;
    while (i < s.size() && IsBlankOrControl(s[i]))
        ++i;
    return s.substr(i);
}

std::string TrimRight(std::string s)
{
    while (!s.empty() && IsBlankOrControl(s.back()))
        s.pop_back();
    return s;
}

std::string SkipSpaces(const std::string &s)
{
    const size_t i = s.find_first_not_of(' ');
    return i == std::string::npos ? std::string() : s.substr(i);
}

// Lines end at LF; CRs are dropped; Ctrl+Z ends the line, and the file at a line's start.
std::vector<std::string> ReferenceLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size() && text[pos] != '\x1a') {
        const size_t lineFeed = text.find('\n', pos);
        const size_t end = lineFeed == std::string_view::npos ? text.size() : lineFeed;
        std::string line(text.substr(pos, end - pos));
        line = line.substr(0, line.find('\x1a'));
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        lines.push_back(line);
        pos = end + 1;
    }
    return lines;
}

std::string ReferenceColumn(const std::string &line)
{
    std::string rest = line.substr(4);
    const size_t space = rest.find(' ');
    if (space != std::string::npos)
        rest = rest.substr(space + 1);
    rest = SkipSpaces(rest);
    const size_t nameEnd = std::min(rest.find(' '), rest.size());
    return rest.substr(0, nameEnd) + "=" + SkipSpaces(rest.substr(nameEnd));
}

std::vector<long double> ReferenceRow(std::string line, size_t columnCount)
{
    std::vector<long double> row(columnCount, 0.0L);
    for (size_t c = 0; c < columnCount; ++c) {
        line = SkipSpaces(line);
        const size_t end = std::min(line.find(' '), line.size());
        long double value;
        if (FuzzSupport::ReferenceDataToken(std::string_view(line).substr(0, end), value))
            row[c] = value;
        line = line.substr(end);
    }
    return row;
}

// Column text: lines end at CR LF, LF or a lone CR; Ctrl+Z ends the text.
std::vector<std::string> ReferenceColumnTextLines(std::string_view text)
{
    text = text.substr(0, text.find('\x1a'));
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            line += text[i];
            continue;
        }
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

bool IsColumnSeparator(char c)
{
    return c == ',' || IsBlankOrControl(c);
}

std::vector<std::string> ReferenceWords(const std::string &line)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : line + ' ') {
        if (!IsColumnSeparator(c)) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

bool IsCommentLine(const std::string &line)
{
    const std::vector<std::string> words = ReferenceWords(line);
    return !words.empty() && std::string("#;%!").find(words[0][0]) != std::string::npos;
}

bool HasNumberWord(const std::string &line)
{
    for (const std::string &word : ReferenceWords(line)) {
        long double value;
        if (FuzzSupport::ReferenceDataToken(word, value))
            return true;
    }
    return false;
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsWordCharacter(char c)
{
    return IsLetter(c) || FuzzSupport::IsDigit(c) || c == '_';
}

// "Family.key: value" with the family starting with a letter; gives "Family.key" and the
// trimmed value.
bool ReferenceField(const std::string &text, std::string &name, std::string &value)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    name = text.substr(0, colon);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.pop_back();
    const size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size() || !IsLetter(name[0]))
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (i != dot && !IsWordCharacter(name[i]))
            return false;
    value = TrimRight(TrimLeft(text.substr(colon + 1)));
    return true;
}

std::string Lower(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// "Column.N" (any letter case, N from 1 with at most nine digits): the column index N - 1.
bool ReferenceColumnIndex(const std::string &name, size_t &index)
{
    const std::string key = name.substr(name.find('.') + 1);
    if (Lower(name.substr(0, name.find('.'))) != "column" || key.empty() || key.size() > 9 ||
        key.find_first_not_of("0123456789") != std::string::npos || std::stoul(key) == 0)
        return false;
    index = std::stoul(key) - 1;
    return true;
}

std::string ReferenceColumnEntry(const std::string &value)
{
    size_t nameEnd = 0;
    while (nameEnd < value.size() && !IsBlankOrControl(value[nameEnd]))
        ++nameEnd;
    return value.substr(0, nameEnd) + "=" + TrimLeft(value.substr(nameEnd));
}

// Header: blank lines, comment lines and lines without a number, up to the first row. False
// when there is no row.
bool ReferenceColumnText(std::string_view text, ReferenceData &data)
{
    const std::vector<std::string> lines = ReferenceColumnTextLines(text);
    size_t first = 0;
    while (first < lines.size() && (ReferenceWords(lines[first]).empty() ||
                                    IsCommentLine(lines[first]) || !HasNumberWord(lines[first])))
        ++first;
    if (first == lines.size())
        return false;

    ReferenceData column;
    std::map<size_t, std::string> named;
    std::string label;
    for (size_t i = 0; i < first; ++i) {
        std::string headerText;
        if (IsCommentLine(lines[i]))
            headerText = TrimLeft(lines[i].substr(lines[i].find_first_of("#;%!") + 1));
        else if (!ReferenceWords(lines[i]).empty())
            headerText = TrimLeft(lines[i]);
        column.comments += headerText + "\r\n";
        std::string name, value;
        if (headerText.empty())
            continue;
        if (!ReferenceField(headerText, name, value)) {
            label = headerText;
            continue;
        }
        label.clear();
        column.parameters.push_back(name + "=" + value);
        size_t index;
        if (ReferenceColumnIndex(name, index) && !value.empty())
            named[index] = ReferenceColumnEntry(value);
    }

    const size_t columnCount = ReferenceWords(lines[first]).size();
    const std::vector<std::string> labels = ReferenceWords(label);
    for (size_t c = 0; c < columnCount; ++c) {
        if (named.count(c))
            column.columns.push_back(named[c]);
        else if (labels.size() == columnCount)
            column.columns.push_back(labels[c] + "=");
        else
            column.columns.push_back("Spalte" + std::to_string(c + 1) + "=");
    }
    for (size_t i = first; i < lines.size(); ++i) {
        const std::vector<std::string> words = ReferenceWords(lines[i]);
        if (words.empty() || IsCommentLine(lines[i]))
            continue;
        std::vector<long double> row(columnCount, 0.0L);
        for (size_t c = 0; c < columnCount && c < words.size(); ++c) {
            long double value;
            if (FuzzSupport::ReferenceDataToken(words[c], value))
                row[c] = value;
        }
        column.rows.push_back(row);
    }
    data = column;
    return true;
}

ReferenceData ReferenceRead(std::string_view text)
{
    ReferenceData data;
    const std::vector<std::string> lines = ReferenceLines(text);
    enum { None, Comment, Parameter } block = None;
    size_t i = 0;
    bool dataMarker = false;
    for (; i < lines.size() && !dataMarker; ++i) {
        const std::string line = TrimLeft(lines[i]);
        if (line.starts_with("%c"))
            block = Comment;
        else if (line.starts_with("%p"))
            block = Parameter;
        else if (line.starts_with("%d"))
            dataMarker = true;
        else if (block == Comment)
            data.comments += line + "\r\n";
        else if (block == Parameter)
            data.parameters.push_back(TrimRight(line));
    }
    if (!dataMarker) {
        ReferenceColumnText(text, data);
        return data;
    }
    for (; i < lines.size(); ++i) {
        const std::string line = TrimLeft(lines[i]);
        if (!line.starts_with("Col ")) {
            ++i;
            break;
        }
        data.columns.push_back(ReferenceColumn(line));
    }
    for (; i < lines.size(); ++i)
        data.rows.push_back(ReferenceRow(lines[i], data.columns.size()));
    return data;
}

void CheckEqual(const TXasData &data, const ReferenceData &expected)
{
    FUZZ_CHECK(data.Comments == expected.comments);
    FUZZ_CHECK(data.Columns == expected.columns);
    FUZZ_CHECK(data.Parameters == expected.parameters);
    FUZZ_CHECK(data.Values.RowCount() == expected.rows.size());
    for (size_t r = 0; r < expected.rows.size(); ++r) {
        FUZZ_CHECK(data.Values.ColumnCount() == expected.rows[r].size());
        for (size_t c = 0; c < expected.rows[r].size(); ++c)
            FUZZ_CHECK(SameBits(data.Values[r][c], expected.rows[r][c]));
    }
}

void CheckEqual(const TXasData &left, const TXasData &right)
{
    FUZZ_CHECK(left.Comments == right.Comments);
    FUZZ_CHECK(left.Columns == right.Columns);
    FUZZ_CHECK(left.Parameters == right.Parameters);
    FUZZ_CHECK(left.Values.RowCount() == right.Values.RowCount());
    FUZZ_CHECK(left.Values.ColumnCount() == right.Values.ColumnCount());
    for (size_t r = 0; r < left.Values.RowCount(); ++r)
        for (size_t c = 0; c < left.Values.ColumnCount(); ++c)
            FUZZ_CHECK(SameBits(left.Values[r][c], right.Values[r][c]));
}

// A table of columns × lines cells, counted generously: column lines, or the words of the
// longest column-text line.
bool TooLarge(std::string_view text)
{
    size_t lines = 1;
    size_t columns = 0;
    size_t wordsInLine = 0;
    bool inWord = false;
    for (const char c : text) {
        if (c == '\n' || c == '\r') {
            ++lines;
            wordsInLine = 0;
        }
        const bool wordCharacter = !IsColumnSeparator(c);
        wordsInLine += wordCharacter && !inWord;
        inWord = wordCharacter;
        columns = std::max(columns, wordsInLine);
    }
    for (size_t pos = text.find("Col "); pos != std::string_view::npos;
         pos = text.find("Col ", pos + 1))
        ++columns;
    return columns * lines > kMaxCells;
}

TXasData ReadFromMemory(std::string text)
{
    TextFileReader reader = TextFileReader::FromText(std::move(text));
    return TXasData(reader);
}

// The input's second half starts a few bytes before the end of the reader's first block, behind
// a filler chosen by the first byte: one long line (the block must grow) or rows of a kilobyte.
std::string AcrossBlockBoundary(std::string_view input)
{
    static const std::string row = [] {
        std::string text;
        for (int i = 0; i < 511; ++i)
            text += "1 ";
        return text + "\r\n";
    }();
    const size_t split = input.size() / 2;
    const size_t before = static_cast<unsigned char>(input.back()) % 32;
    const size_t fillerLength = kReaderBlock - std::min(kReaderBlock, split + before);
    const bool longLine = (static_cast<unsigned char>(input[0]) >> 5) % 2 == 0;
    std::string text(input.substr(0, split));
    if (longLine) {
        text.append(fillerLength, ' ');
    } else {
        while (text.size() < split + fillerLength)
            text.append(row);
        text.resize(split + fillerLength);
    }
    text.append(input.substr(split));
    return text;
}

void CheckFileReading(std::string_view input)
{
    static const std::string path =
        "/dev/shm/ondulis-fuzz-measurement-" + std::to_string(::getpid());
    const std::string text = AcrossBlockBoundary(input);
    if (TooLarge(text))
        return;
    FuzzSupport::WriteFile(path, text);
    const TXasData fromFile(path);
    CheckEqual(fromFile, ReadFromMemory(text));
    // Rows converted in parallel parts of a few lines each.
    CheckEqual(TXasData(path, 1 + input.size() % 61), fromFile);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    if (TooLarge(input))
        return 0;
    CheckEqual(ReadFromMemory(std::string(input)), ReferenceRead(input));
    // Files of a block and more are slow to make: one input in 32,
    // those beginning with a byte of 1, "!", "A" or "a".
    if (size > 0 && data[0] % 32 == 1)
        CheckFileReading(input);
    return 0;
}
