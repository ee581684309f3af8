#include "TXasData.h"

#include "TColumn.h"
#include "TColumnTextReader.h"

#include "platform/NumberText.h"
#include "platform/ParallelTasks.h"
#include "platform/TextFileReader.h"
#include "platform/TextTrim.h"

#include <algorithm>
#include <vector>

namespace {

using TextTrim::TrimLeft;
using TextTrim::TrimRight;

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
    return TColumn{std::string(rest.substr(0, nameEnd)),
                   std::string(SkipSpaces(rest.substr(nameEnd)))}
        .Entry();
}

// How one part of the data rows went: the rows it should fill and those it filled (fewer when
// the text ends inside it).
struct PartOutcome
{
    size_t lines = 0;
    size_t rows = 0;
};

} // namespace

// Every cell of the row is written: a token that is no number and a missing token give 0.
void TXasData::ParseRow(std::string_view line, TValueTable::Row row, size_t columnCount)
{
    size_t c = 0;
    for (; c < columnCount && !line.empty(); ++c) {
        line = SkipSpaces(line);
        line.remove_prefix(NumberText::LeadingDataToken(line, row.Cell(c)));
    }
    for (; c < columnCount; ++c)
        row.Set(c, 0.0L);
}

TXasData::TXasData(const std::string &fileName, size_t partBytes, size_t columns)
{
    TextFileReader reader(fileName);
    ParseFile(reader, partBytes, columns);
}

TXasData::TXasData(TextFileReader &reader, size_t partBytes, size_t columns)
{
    ParseFile(reader, partBytes, columns);
}

// A file without a "%d" line may be column text, which is read again from its start.
void TXasData::ParseFile(TextFileReader &reader, size_t partBytes, size_t columns)
{
    if (!ReadHeaderBlocks(reader)) {
        TColumnTextReader text(reader);
        if (text.ReadInto(Values)) {
            Comments = text.TakeComments();
            Parameters = text.TakeParameters();
            Columns = text.ColumnEntries(Values.ColumnCount());
        }
        return;
    }
    ReadColumnLines(reader);
    // A row's tokens after the last column kept are never looked at.
    Values = TValueTable(std::min(Columns.size(), columns));
    ReadDataRows(reader, partBytes);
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

void TXasData::ReadDataRows(TextFileReader &reader, size_t partBytes)
{
    if (reader.Eof())
        return;
    const TextFileReader::Rest rest = reader.SplitRest(partBytes);
    Values.Reserve(rest.LineBound);
    if (rest.Parts.empty())
        ReadRowsInTurn(reader);
    else
        ReadRowsInParts(reader, rest);
}

void TXasData::ReadRowsInTurn(TextFileReader &reader)
{
    const size_t columnCount = Values.ColumnCount();
    while (!reader.Eof()) {
        const TValueTable::Row row = Values.AppendRowToWrite();
        ParseRow(reader.ReadLine(), row, columnCount);
    }
}

// Each part fills the rows it knows the numbers of. The table is what reading in turn gives:
// it ends with the part in which the text ends (at a Ctrl+Z starting a line), and a read error
// counts only where reading in turn would have met it.
void TXasData::ReadRowsInParts(const TextFileReader &reader, const TextFileReader::Rest &rest)
{
    const size_t columnCount = Values.ColumnCount();
    const std::vector<TextFileReader::Part> &parts = rest.Parts;
    std::vector<PartOutcome> outcomes(parts.size());
    const ParallelTasks::Outcome read = ParallelTasks::RunToFirstError(parts.size(), [&](size_t k) {
        PartOutcome &outcome = outcomes[k];
        const size_t first = parts[k].FirstLine;
        outcome.lines = (k + 1 < parts.size() ? parts[k + 1].FirstLine : rest.LineBound) - first;
        TextFileReader part = reader.PartReader(parts[k]);
        // Counted apart from the outcomes: they share cache lines between the cores.
        size_t rows = 0;
        for (; rows < outcome.lines && !part.Eof(); ++rows)
            ParseRow(part.ReadLine(), Values.ReservedRow(first + rows), columnCount);
        outcome.rows = rows;
    });
    size_t rows = 0;
    for (size_t k = 0; k < outcomes.size(); ++k) {
        if (k == read.FailedTask)
            read.Raise();
        rows += outcomes[k].rows;
        if (outcomes[k].rows < outcomes[k].lines)
            break;
    }
    Values.TakeReservedRows(rows);
}
