// Measurement files (the own format and column text): the reader against a plain reference
// reading of the same bytes, and, for some inputs, reading from a file against reading from
// memory with the input's bytes placed across the reader's block boundary.

#include "FuzzSupport.h"

#include "model/TXasData.h"
#include "platform/Exceptions.h"
#include "platform/ParallelTasks.h"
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

// Columns times lines above this would only measure the allocator.
constexpr size_t kMaxCells = size_t{1} << 18;

// The rows one after the other, columnCount cells each.
struct ReferenceData
{
    // Built line by line with CR LF after each one, the last included, since CheckEqual compares
    // the text byte for byte.
    std::string comments;
    // Each entry is a name, "=" and the rest of the column's text, which may be empty.
    std::vector<std::string> columns;
    std::vector<std::string> parameters;
    size_t columnCount = 0;
    size_t rowCount = 0;
    // CheckEqual walks these with one running pointer, so a row must add exactly columnCount
    // cells, even when the line holds fewer words.
    std::vector<long double> cells;
};

bool IsBlankOrControl(char c)
{
    // Without the cast, a platform with signed char would count the bytes from 0x80 up, such as
    // those of an umlaut, as blanks.
    return static_cast<unsigned char>(c) <= 32;
}

std::string_view TrimLeft(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && IsBlankOrControl(s[i]))
        ++i;
    return s.substr(i);
}

std::string_view TrimRight(std::string_view s)
{
    while (!s.empty() && IsBlankOrControl(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view SkipSpaces(std::string_view s)
{
    const size_t i = s.find_first_not_of(' ');
    return i == std::string_view::npos ? std::string_view() : s.substr(i);
}

// The line must start with "Col ", as substr(4) cuts that off unchecked. "Col 1 Energy eV" leaves
// "1 Energy eV", loses the word up to the first space and gives "Energy=eV". With no space after
// the first word, that word itself becomes the name: "Col 5" gives "5=".
std::string ReferenceColumn(std::string_view line)
{
    std::string_view rest = line.substr(4);
    const size_t space = rest.find(' ');
    if (space != std::string_view::npos)
        rest = rest.substr(space + 1);
    rest = SkipSpaces(rest);
    const size_t nameEnd = std::min(rest.find(' '), rest.size());
    return std::string(rest.substr(0, nameEnd)) + "=" +
           std::string(SkipSpaces(rest.substr(nameEnd)));
}

// Takes columnCount tokens whatever the line holds: tokens that do not read count as 0, and tokens
// beyond the last column are ignored. Only spaces separate here, so a tab stays inside its token.
// An empty line is a row too.
void ReferenceRow(std::string_view line, ReferenceData &data)
{
    for (size_t c = 0; c < data.columnCount; ++c) {
        line = SkipSpaces(line);
        const size_t end = std::min(line.find(' '), line.size());
        long double value;
        data.cells.push_back(FuzzSupport::ReferenceDataToken(line.substr(0, end), value) ? value
                                                                                         : 0.0L);
        line = line.substr(end);
    }
    ++data.rowCount;
}

// Column text: lines end at CR LF, LF or a lone CR; Ctrl+Z ends the text.
std::vector<std::string_view> ReferenceColumnTextLines(std::string_view text)
{
    // Without a Ctrl+Z, find gives npos and substr keeps the whole text.
    text = text.substr(0, text.find('\x1a'));
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        // The LF of a CR LF pair is stepped over, or it would end a second, empty line. "1\r\n\n2"
        // thus gives "1", "" and "2".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Only text after the last line end makes another line; a file that ends with a line break
    // gets no empty line at its end.
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

bool IsColumnSeparator(char c)
{
    return c == ',' || IsBlankOrControl(c);
}

// Runs of separators count as one, so "1,,2" gives two words and no empty cell between them. No
// word is ever empty, which lets IsCommentLine look at the first character unchecked.
std::vector<std::string_view> ReferenceWords(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t start = 0;
    // The step at i == line.size() acts as a closing separator, so that a word reaching the end of
    // the line is stored as well.
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && !IsColumnSeparator(line[i]))
            continue;
        if (i > start)
            words.push_back(line.substr(start, i - start));
        start = i + 1;
    }
    return words;
}

bool IsCommentLine(const std::vector<std::string_view> &words)
{
    return !words.empty() && std::string_view("#;%!").find(words[0][0]) != std::string_view::npos;
}

bool HasNumberWord(const std::vector<std::string_view> &words)
{
    for (const std::string_view word : words) {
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
bool ReferenceField(std::string_view text, std::string_view &name, std::string_view &value)
{
    // The first colon decides, so the value may hold further colons.
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return false;
    name = text.substr(0, colon);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.remove_suffix(1);
    const size_t dot = name.find('.');
    // Needs at least one character on each side of the dot. A leading blank fails the letter test,
    // so callers pass text already trimmed on the left.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size() || !IsLetter(name[0]))
        return false;
    // Only the first dot is exempt; a second one is no word character and makes the line an
    // ordinary header line.
    for (size_t i = 0; i < name.size(); ++i)
        if (i != dot && !IsWordCharacter(name[i]))
            return false;
    value = TrimRight(TrimLeft(text.substr(colon + 1)));
    return true;
}

std::string Lower(std::string_view s)
{
    std::string lower(s);
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// "Column.N" (any letter case, N from 1 with at most nine digits): the column index N - 1.
bool ReferenceColumnIndex(std::string_view name, size_t &index)
{
    const std::string key(name.substr(name.find('.') + 1));
    // The length and digit tests come before std::stoul, which throws on an empty string or on
    // text without a number; nine digits at most also keep the value in range.
    if (Lower(name.substr(0, name.find('.'))) != "column" || key.empty() || key.size() > 9 ||
        key.find_first_not_of("0123456789") != std::string::npos || std::stoul(key) == 0)
        return false;
    index = std::stoul(key) - 1;
    return true;
}

// "Energy eV" gives "Energy=eV". The name ends at any blank or control character, a tab included,
// unlike in ReferenceColumn, where only a space ends it.
std::string ReferenceColumnEntry(std::string_view value)
{
    size_t nameEnd = 0;
    while (nameEnd < value.size() && !IsBlankOrControl(value[nameEnd]))
        ++nameEnd;
    return std::string(value.substr(0, nameEnd)) + "=" +
           std::string(TrimLeft(value.substr(nameEnd)));
}

// Header: blank lines, comment lines and lines without a number, up to the first row. False
// when there is no row.
bool ReferenceColumnText(std::string_view text, ReferenceData &data)
{
    const std::vector<std::string_view> lines = ReferenceColumnTextLines(text);
    std::vector<std::vector<std::string_view>> words;
    for (const std::string_view line : lines)
        words.push_back(ReferenceWords(line));
    size_t first = 0;
    while (first < lines.size() &&
           (words[first].empty() || IsCommentLine(words[first]) || !HasNumberWord(words[first])))
        ++first;
    // Returns before data is touched, so ReferenceRead keeps whatever comments and parameters it
    // had gathered from the blocks.
    if (first == lines.size())
        return false;

    // Filled apart from data and moved over it at the end: with a row found, the column reading
    // replaces everything the block reading gathered.
    ReferenceData column;
    std::map<size_t, std::string> named;
    std::string_view label;
    for (size_t i = 0; i < first; ++i) {
        std::string_view headerText;
        // The first word starts with the mark and only separators can precede it, so find_first_of
        // hits the mark that made this a comment line.
        if (IsCommentLine(words[i]))
            headerText = TrimLeft(lines[i].substr(lines[i].find_first_of("#;%!") + 1));
        else if (!words[i].empty())
            headerText = TrimLeft(lines[i]);
        // Blank header lines are kept as well, as a bare CR LF.
        column.comments += headerText;
        column.comments += "\r\n";
        std::string_view name, value;
        if (headerText.empty())
            continue;
        // The last header text that is no field stays the candidate for the column labels. A field
        // line after it clears it, while a blank line leaves it in place.
        if (!ReferenceField(headerText, name, value)) {
            label = headerText;
            continue;
        }
        label = {};
        column.parameters.push_back(std::string(name) + "=" + std::string(value));
        size_t index;
        // A field without a value remains a parameter but names no column. When a number comes
        // twice, the later entry wins.
        if (ReferenceColumnIndex(name, index) && !value.empty())
            named[index] = ReferenceColumnEntry(value);
    }

    // The first row alone fixes the width; longer rows are cut and shorter ones filled with 0.
    column.columnCount = words[first].size();
    const std::vector<std::string_view> labels = ReferenceWords(label);
    // A "Column.N" entry goes before the labels, and the labels count only if there is exactly one
    // for each column. With three columns, two labels and an entry for column 2, the result is
    // "Spalte1=", that entry and "Spalte3=". Entries beyond the width are never looked up.
    for (size_t c = 0; c < column.columnCount; ++c) {
        if (named.count(c))
            column.columns.push_back(named[c]);
        else if (labels.size() == column.columnCount)
            column.columns.push_back(std::string(labels[c]) + "=");
        else
            column.columns.push_back("Spalte" + std::to_string(c + 1) + "=");
    }
    // The number test applies to the header only: after the first row, a line of plain words is a
    // row of zeros, not a comment.
    for (size_t i = first; i < lines.size(); ++i) {
        if (words[i].empty() || IsCommentLine(words[i]))
            continue;
        for (size_t c = 0; c < column.columnCount; ++c) {
            long double value;
            column.cells.push_back(
                c < words[i].size() && FuzzSupport::ReferenceDataToken(words[i][c], value) ? value
                                                                                           : 0.0L);
        }
        ++column.rowCount;
    }
    data = std::move(column);
    return true;
}

// Reads the blocks up to the "%d" line, then the column lines, then the rows. Lines before the
// first marker belong to no block and are dropped, and the marker lines themselves are not stored.
ReferenceData ReferenceRead(std::string_view text)
{
    ReferenceData data;
    const std::vector<std::string> lines = FuzzSupport::ReferenceLines(text);
    enum { None, Comment, Parameter } block = None;
    size_t i = 0;
    bool dataMarker = false;
    // The loop's ++i still runs after the marker is found, so i then stands on the line behind
    // "%d".
    for (; i < lines.size() && !dataMarker; ++i) {
        const std::string_view line = TrimLeft(lines[i]);
        if (line.starts_with("%c")) {
            block = Comment;
        } else if (line.starts_with("%p")) {
            block = Parameter;
        } else if (line.starts_with("%d")) {
            dataMarker = true;
        } else if (block == Comment) {
            data.comments += line;
            data.comments += "\r\n";
        } else if (block == Parameter) {
            data.parameters.emplace_back(TrimRight(line));
        }
    }
    // Without a "%d" line the whole text is read afresh as column text, with that format's own
    // line ends and separators.
    if (!dataMarker) {
        ReferenceColumnText(text, data);
        return data;
    }
    for (; i < lines.size(); ++i) {
        const std::string_view line = TrimLeft(lines[i]);
        if (!line.starts_with("Col ")) {
            // The first line that is no column line is consumed without being read, whatever it
            // holds; the rows start behind it. The break skips the loop's own ++i, hence this one.
            ++i;
            break;
        }
        data.columns.push_back(ReferenceColumn(line));
    }
    data.columnCount = data.columns.size();
    // With no column lines columnCount is 0, yet each remaining line still raises rowCount.
    for (; i < lines.size(); ++i)
        ReferenceRow(lines[i], data);
    return data;
}

void CheckEqual(const TXasData &data, const ReferenceData &expected)
{
    FUZZ_CHECK(data.Comments == expected.comments);
    FUZZ_CHECK(data.Columns == expected.columns);
    FUZZ_CHECK(data.Parameters == expected.parameters);
    FUZZ_CHECK(data.Values.RowCount() == expected.rowCount);
    FUZZ_CHECK(data.Values.ColumnCount() == expected.columnCount);
    const long double *cell = expected.cells.data();
    for (size_t r = 0; r < expected.rowCount; ++r)
        for (size_t c = 0; c < expected.columnCount; ++c)
            FUZZ_CHECK(SameBits(data.Values[r][c], *cell++));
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
    // Starts at 1 for a last line without a line break. CR LF counts as two line ends, so the
    // estimate errs upwards: "1 2\r\n3 4" gives 3 lines times 2 columns, 6 cells.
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

// The reader's block for a file check, chosen by the second byte: 8 bytes to 1 KiB, which cut
// the input's lines at many places, and rarely the reader's own 64 KiB, whose files are slow.
size_t BlockSizeFor(std::string_view input)
{
    // An input of one byte has no second one and gets choice 0, the 8-byte block.
    const unsigned char choice = input.size() > 1 ? static_cast<unsigned char>(input[1]) : 0;
    if (choice == 0xFF)
        return TextFileReader::DefaultBlockSize;
    // The shift runs from 0 to 7: a choice of 10 gives 8 << 2, that is 32 bytes.
    return size_t{8} << (choice % 8);
}

// The input's second half starts a few bytes before the end of the reader's first block, behind
// a filler chosen by the first byte: one long line (the block must grow) or rows of a 64th of
// the block each.
std::string AcrossBlockBoundary(std::string_view input, size_t blockSize)
{
    // For blocks of 128 bytes or less a 64th is under 4 bytes, so the loop adds nothing and the
    // row is just "1\r\n".
    std::string row;
    while (row.size() + 4 <= blockSize / 64)
        row += "1 ";
    row += "1\r\n";
    const size_t split = input.size() / 2;
    const size_t before = static_cast<unsigned char>(input.back()) % 32;
    // For a 1024-byte block, 100 bytes of input and before = 10, split is 50 and the filler 964,
    // so the second half starts at 1014, 10 bytes before the boundary. std::min keeps the unsigned
    // difference from wrapping when the input alone reaches past the block; the filler is then
    // empty.
    const size_t fillerLength = blockSize - std::min(blockSize, split + before);
    const bool longLine = (static_cast<unsigned char>(input[0]) >> 5) % 2 == 0;
    std::string text(input.substr(0, split));
    if (longLine) {
        text.append(fillerLength, ' ');
    } else {
        while (text.size() < split + fillerLength)
            text.append(row);
        // Whole rows usually overshoot, so the last one is cut to keep the second half at its
        // exact place.
        text.resize(split + fillerLength);
    }
    text.append(input.substr(split));
    return text;
}

TXasData ReadFromFile(const std::string &path, size_t blockSize,
                      size_t partBytes = TXasData::DefaultPartBytes)
{
    TextFileReader reader(path, blockSize);
    return TXasData(reader, partBytes);
}

// The input must not be empty, as AcrossBlockBoundary reads its first and last byte.
void CheckFileReading(std::string_view input)
{
    // The process number keeps fuzzers running side by side from overwriting each other's file.
    static const std::string path =
        "/dev/shm/ondulis-fuzz-measurement-" + std::to_string(::getpid());
    const size_t blockSize = BlockSizeFor(input);
    const std::string text = AcrossBlockBoundary(input, blockSize);
    // The filler can add many lines, so a text may be too large although the input passed the same
    // test.
    if (TooLarge(text))
        return;
    FuzzSupport::WriteFile(path, text);
    const TXasData fromFile = ReadFromFile(path, blockSize);
    CheckEqual(fromFile, ReadFromMemory(text));
    // Rows converted in parallel parts of a few lines each.
    CheckEqual(ReadFromFile(path, blockSize, 1 + input.size() % 61), fromFile);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The parallel parts of a few bytes run in turn: a thread costs far more than such a part.
    ParallelTasks::LimitHelpers(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    if (TooLarge(input))
        return 0;
    CheckEqual(ReadFromMemory(std::string(input)), ReferenceRead(input));
    // The file reading is compared with the memory reading only, which the line above has already
    // held against the reference.
    if (size > 0 && FuzzSupport::ThroughFiles(input))
        CheckFileReading(input);
    return 0;
}
