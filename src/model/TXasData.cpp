#include "TXasData.h"

#include "TColumnTextReader.h"

#include "platform/NumberText.h"
#include "platform/TextFileReader.h"

namespace {

bool IsBlankOrControl(char c)
{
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
    size_t n = s.size();
    while (n > 0 && IsBlankOrControl(s[n - 1]))
        --n;
    return s.substr(0, n);
}

std::string_view SkipSpaces(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    return s.substr(i);
}

// "Col 1 Energy eV" gives "Energy=eV": the number is dropped, the name ends at a space.
std::string ColumnEntry(std::string_view line)
{
    std::string_view rest = line.substr(4);
    const auto space = rest.find(' ');
    if (space != std::string_view::npos)
        rest = rest.substr(space + 1);
    rest = SkipSpaces(rest);
    const auto nameEnd = std::min(rest.find(' '), rest.size());
    std::string entry(rest.substr(0, nameEnd));
    entry += '=';
    entry += SkipSpaces(rest.substr(nameEnd));
    return entry;
}

} // namespace

TXasData::TXasData(const std::string &fileName)
{
    TextFileReader reader(fileName);
    ParseFile(reader);
}

TXasData::TXasData(TextFileReader &reader)
{
    ParseFile(reader);
}

// A file without a "%d" line may be column text, which is read again from its start.
void TXasData::ParseFile(TextFileReader &reader)
{
    if (!ReadHeaderBlocks(reader)) {
        TColumnTextReader(reader).ReadInto(*this);
        return;
    }
    ReadColumnLines(reader);
    Values = TValueTable(Columns.size());
    ReadDataRows(reader);
}

// Comment and parameter blocks up to the "%d" marker. False when the file ends first.
bool TXasData::ReadHeaderBlocks(TextFileReader &reader)
{
    enum class Block { None, Comment, Parameter } block = Block::None;
    while (!reader.Eof()) {
        const std::string_view line = TrimLeft(reader.ReadLine());
        if (line.starts_with("%c")) {
            block = Block::Comment;
        } else if (line.starts_with("%p")) {
            block = Block::Parameter;
        } else if (line.starts_with("%d")) {
            return true;
        } else if (block == Block::Comment) {
            Comments += line;
            Comments += "\r\n";
        } else if (block == Block::Parameter) {
            Parameters.emplace_back(TrimRight(line));
        }
    }
    return false;
}

// "Col " lines; the first other line ends them and is discarded.
void TXasData::ReadColumnLines(TextFileReader &reader)
{
    while (!reader.Eof()) {
        const std::string_view line = TrimLeft(reader.ReadLine());
        if (!line.starts_with("Col "))
            return;
        Columns.push_back(ColumnEntry(line));
    }
}

void TXasData::ReadDataRows(TextFileReader &reader)
{
    const size_t columnCount = Columns.size();
    if (!reader.Eof())
        Values.Reserve(reader.RemainingLineBound());
    while (!reader.Eof()) {
        std::string_view line = reader.ReadLine();
        long double *row = Values.AppendRow();
        for (size_t c = 0; c < columnCount && !line.empty(); ++c) {
            line = SkipSpaces(line);
            line.remove_prefix(NumberText::ParseLeadingDataToken(line, row[c]));
        }
    }
}
