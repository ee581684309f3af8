#pragma once

#include "TSourceMetadata.h"
#include "TValueTable.h"

#include "platform/TextFileReader.h"

#include <string>
#include <string_view>
#include <vector>

// The content of one measurement file: comment block, parameter lines, one "name=description"
// entry per column and the table of numbers. Read completely on creation, never changed after.
// Unrecognised lines are skipped and unreadable numbers become 0; only file errors raise.
class TXasData
{
public:
    // Rows of more than two parts of partBytes are converted in parts, in parallel; the
    // table is bit for bit the one that converting row after row gives. A part of 256 KiB stays
    // in a core's second-level cache beside the rows it fills (1 MiB parts: 2 % slower).
    static constexpr size_t DefaultPartBytes = size_t{256} << 10;
    // The columns an own-format file's table holds: the first `columns` of them, all by default.
    // A reader that only computes with the first few leaves the others named but unconverted.
    static constexpr size_t AllColumns = static_cast<size_t>(-1);

    explicit TXasData(const std::string &fileName, size_t partBytes = DefaultPartBytes,
                      size_t columns = AllColumns);
    explicit TXasData(TextFileReader &reader, size_t partBytes = DefaultPartBytes,
                      size_t columns = AllColumns);
    // Empty, for the readers of files of several scans to fill.
    TXasData() = default;

    // Reads a data row into columnCount cells by the own format's token rules: tokens separated
    // by spaces, a missing token or one that is no number gives 0, extra tokens are ignored.
    static void ParseRow(std::string_view line, TValueTable::Row row, size_t columnCount);

    std::string Comments;
    std::vector<std::string> Columns;
    std::vector<std::string> Parameters;
    // Columns.size() columns, or fewer when the reader asked for fewer.
    TValueTable Values;
    // What the file says of the measurement, for the exports (each reader's own rules).
    TSourceMetadata Metadata;

private:
    void ParseFile(TextFileReader &reader, size_t partBytes, size_t columns);
    bool ReadHeaderBlocks(TextFileReader &reader);
    void ReadColumnLines(TextFileReader &reader);
    void ReadDataRows(TextFileReader &reader, size_t partBytes);
    void ReadRowsInTurn(TextFileReader &reader);
    void ReadRowsInStretches(const TextFileReader &reader, const std::vector<off_t> &stretches);
};
