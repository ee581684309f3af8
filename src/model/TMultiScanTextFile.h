#pragma once

#include "TScanInfo.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class TextFileReader;
class TXasData;

// A multi-scan text file: a header, then scans that each start at a "#S <number> <command>" line. A
// scan's key is "<number>.<k>", k counting the "#S" lines of that number from 1. Its columns are
// named by "#L" (names separated by two or more spaces), its rows are the lines that start with a
// number, read by the own format's token rules; "@" lines and their continuations are skipped.
class TMultiScanTextFile
{
public:
    // Indexes the scans of the text from its first byte, converting no number, up to a "%d" line.
    explicit TMultiScanTextFile(TextFileReader &source);

    // Whether the text is a multi-scan text file: it has a "#S " line and no "%d" line (a text
    // with one is the own format, whatever else it holds).
    bool IsMultiScanText() const { return !m_ownFormat && !m_scans.empty(); }
    const std::vector<TScanInfo> &Scans() const { return m_scans; }
    // Reads scan `index` (of Scans) into data: the file and scan header lines as comments (without
    // "#"), the columns and the rows.
    void ReadScan(std::size_t index, TXasData &data);
    // The scan's lines from its "#S" line on, as the file holds them.
    std::string ScanText(std::size_t index);

    // Whether a line starts a scan.
    static bool IsScanLine(std::string_view line);

private:
    struct ScanLines
    {
        std::size_t First = 0; // the "#S" line
        std::size_t End = 0;   // the next scan's "#S" line, or the line count
        std::string Labels;    // the text of "#L"
        std::size_t FirstRowTokens = 0;
    };

    void StartScan(std::string_view line, std::size_t lineNumber);
    void SeekLine(std::size_t lineNumber);
    std::string_view ReadLine();
    std::vector<std::string> ColumnEntries(std::size_t index) const;

    TextFileReader &m_source;
    std::string m_fileHeader;
    std::vector<TScanInfo> m_scans;
    std::vector<ScanLines> m_lines;
    std::size_t m_nextLine = 0; // the source's position, so that scans in order read on from it
    bool m_ownFormat = false;   // a "%d" line ended the indexing
    std::map<std::string, std::size_t> m_scansOfNumber; // "#S" lines met per scan number
};
