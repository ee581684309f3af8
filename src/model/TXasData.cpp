#include "TXasData.h"

#include "SourceMetadata.h"

#include "TColumn.h"
#include "TColumnTextReader.h"

#include "platform/NumberText.h"
#include "platform/ParallelTasks.h"
#include "platform/TextFileReader.h"
#include "platform/TextTrim.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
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

// How one stretch of the data rows went: the rows it filled, whether the text ended inside it
// (at a Ctrl+Z starting a line, or because the file had become shorter), and whether its
// energies ascend.
struct StretchOutcome
{
    size_t rows = 0;
    bool stoppedEarly = false;
    std::optional<TValueTable::StretchOrder> order;
};

// Where each stretch's rows begin. Stretch k's first row is known once every stretch before it
// has counted its lines, which each does as soon as it has read them; a stretch behind one that
// failed stops waiting, as its rows no longer matter.
class StretchRowStarts
{
public:
    explicit StretchRowStarts(size_t stretches) : m_starts(stretches + 1)
    {
        for (std::atomic<size_t> &start : m_starts)
            start.store(Unknown, std::memory_order_relaxed);
        m_starts[0].store(0, std::memory_order_relaxed);
    }

    // The first row of stretch k; nullopt when a stretch before it failed.
    std::optional<size_t> WaitFor(size_t k) const
    {
        for (;;) {
            const size_t start = m_starts[k].load(std::memory_order_acquire);
            if (start != Unknown)
                return start;
            if (m_failed.load(std::memory_order_acquire) < k)
                return std::nullopt;
            std::this_thread::yield();
        }
    }
    void SetLines(size_t k, size_t start, size_t lines)
    {
        m_starts[k + 1].store(start + lines, std::memory_order_release);
    }
    void Fail(size_t k)
    {
        for (size_t failed = m_failed.load(); k < failed;)
            if (m_failed.compare_exchange_weak(failed, k))
                return;
    }

private:
    static constexpr size_t Unknown = static_cast<size_t>(-1);
    std::vector<std::atomic<size_t>> m_starts;
    std::atomic<size_t> m_failed{Unknown};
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
            Metadata = text.TakeMetadata(Values.ColumnCount());
        }
        return;
    }
    Metadata = SourceMetadata::OfOwnFormat(Comments, Parameters);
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

// Every line is a row, so a long rest's bytes bound its rows: when the machine has room for
// that many, the lines need not be counted before they are read.
void TXasData::ReadDataRows(TextFileReader &reader, size_t partBytes)
{
    if (reader.Eof())
        return;
    const std::vector<off_t> stretches = reader.StretchStarts(partBytes);
    if (stretches.empty()) {
        Values.Reserve(reader.LineBound());
        ReadRowsInTurn(reader);
        return;
    }
    if (!Values.ReserveAddressSpace(static_cast<size_t>(stretches.back() - stretches.front()) + 1))
        Values.Reserve(reader.LineBound());
    ReadRowsInStretches(reader, stretches);
}

void TXasData::ReadRowsInTurn(TextFileReader &reader)
{
    const size_t columnCount = Values.ColumnCount();
    while (!reader.Eof()) {
        const TValueTable::Row row = Values.AppendRowToWrite();
        ParseRow(reader.ReadLine(), row, columnCount);
    }
}

// Each stretch reads and counts its lines, then fills its rows behind those of the stretches
// before it. The table is what reading in turn gives: it ends with the stretch in which the text
// ends, and a read error counts only where reading in turn would have met it.
void TXasData::ReadRowsInStretches(const TextFileReader &reader,
                                   const std::vector<off_t> &stretches)
{
    const size_t columnCount = Values.ColumnCount();
    const size_t count = stretches.size() - 1;
    std::vector<StretchOutcome> outcomes(count);
    StretchRowStarts starts(count);
    const ParallelTasks::Outcome read = ParallelTasks::RunToFirstError(count, [&](size_t k) {
        try {
            TextFileReader stretch = reader.StretchReader(stretches, k);
            const size_t lines = stretch.LineCount();
            const std::optional<size_t> first = starts.WaitFor(k);
            if (!first)
                return;
            starts.SetLines(k, *first, lines);
            // Counted apart from the outcomes: they share cache lines between the cores.
            size_t rows = 0;
            for (; rows < lines && !stretch.Eof(); ++rows)
                ParseRow(stretch.ReadLine(), Values.ReservedRow(*first + rows), columnCount);
            outcomes[k] = {rows, stretch.StoppedEarly(), Values.OrderOf(*first, *first + rows)};
        } catch (...) {
            starts.Fail(k);
            throw;
        }
    });
    size_t rows = 0;
    std::vector<std::optional<TValueTable::StretchOrder>> orders;
    orders.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        if (k == read.FailedTask)
            read.Raise();
        rows += outcomes[k].rows;
        orders.push_back(outcomes[k].order);
        if (outcomes[k].stoppedEarly)
            break;
    }
    Values.TakeReservedRows(rows, orders);
    Values.ReleaseRoomBeyondRows();
}
