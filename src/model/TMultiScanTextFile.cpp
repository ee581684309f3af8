#include "TMultiScanTextFile.h"

#include "SourceMetadata.h"
#include "TColumn.h"
#include "TXasData.h"

#include "platform/TextFileReader.h"
#include "platform/TextTrim.h"

namespace {

using TextTrim::TrimLeft;
using TextTrim::TrimRight;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A data row starts with a number: digits after an optional sign and an optional point.
bool StartsWithNumber(std::string_view text)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i < text.size() && text[i] == '.')
        ++i;
    return i < text.size() && IsDigit(text[i]);
}

// "#L" and its names; "#LAMBDA" would be another header.
bool IsLabelLine(std::string_view trimmed)
{
    return trimmed.starts_with("#L") &&
           (trimmed.size() == 2 || TextTrim::IsBlankOrControl(trimmed[2]));
}

// Tokens of a data row as the own format separates them: by spaces only.
size_t TokenCount(std::string_view line)
{
    size_t count = 0;
    for (size_t i = 0; i < line.size();) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (i == line.size())
            break;
        ++count;
        while (i < line.size() && line[i] != ' ')
            ++i;
    }
    return count;
}

// The names of "#L": separated by two or more blanks, so that a name may hold one ("Two Theta").
std::vector<std::string> LabelNames(std::string_view labels, size_t minGap)
{
    std::vector<std::string> names;
    size_t i = 0;
    while (i < labels.size()) {
        size_t end = i;
        for (;;) {
            while (end < labels.size() && !TextTrim::IsBlankOrControl(labels[end]))
                ++end;
            size_t gap = end;
            while (gap < labels.size() && TextTrim::IsBlankOrControl(labels[gap]))
                ++gap;
            if (gap - end >= minGap || gap == labels.size()) {
                names.emplace_back(labels.substr(i, end - i));
                i = gap;
                break;
            }
            end = gap;
        }
    }
    return names;
}

// "#S 3  ascan ..." gives the number "3" and the title "ascan ...".
std::string_view ScanNumber(std::string_view line)
{
    const std::string_view rest = TrimLeft(line.substr(3));
    size_t end = 0;
    while (end < rest.size() && !TextTrim::IsBlankOrControl(rest[end]))
        ++end;
    return rest.substr(0, end);
}

std::string_view ScanTitle(std::string_view line)
{
    const std::string_view rest = TrimLeft(line.substr(3));
    return TrimRight(TrimLeft(rest.substr(ScanNumber(line).size())));
}

void AppendComment(std::string &comments, std::string_view headerLine)
{
    comments += TrimLeft(headerLine).substr(1);
    comments += "\r\n";
}

// The scan's "#D" date as XDI's start time; a date of another form stays a comment.
void AddDate(TSourceMetadata &metadata, std::string_view date)
{
    const std::string iso = SourceMetadata::IsoDate(date);
    if (iso.empty())
        metadata.Comments.push_back("date: " + std::string(TrimRight(TrimLeft(date))));
    else
        metadata.Fields.push_back({"Scan.start_time", iso});
}

// Skips "@" lines (multichannel data) and the lines that continue them after a backslash.
class TContinuedLines
{
public:
    bool Skip(std::string_view trimmed, std::string_view line)
    {
        const bool skip = m_continued || trimmed.starts_with('@');
        m_continued = skip && line.ends_with('\\');
        return skip;
    }

private:
    bool m_continued = false;
};

} // namespace

bool TMultiScanTextFile::IsScanLine(std::string_view line)
{
    return line.starts_with("#S ");
}

TMultiScanTextFile::TMultiScanTextFile(TextFileReader &source) : m_source(source)
{
    m_source.Rewind();
    TContinuedLines continued;
    size_t lineNumber = 0;
    for (; !m_source.Eof(); ++lineNumber) {
        const std::string_view line = m_source.ReadLine();
        if (IsScanLine(line)) {
            StartScan(line, lineNumber);
            continued = TContinuedLines();
            continue;
        }
        const std::string_view trimmed = TrimLeft(line);
        if (trimmed.starts_with("%d")) {
            m_ownFormat = true;
            break;
        }
        if (m_scans.empty()) {
            if (trimmed.starts_with('#'))
                AppendComment(m_fileHeader, trimmed);
            continue;
        }
        ScanLines &scan = m_lines.back();
        if (continued.Skip(trimmed, line))
            continue;
        if (IsLabelLine(trimmed))
            scan.Labels = TrimRight(TrimLeft(trimmed.substr(2)));
        if (!StartsWithNumber(trimmed))
            continue;
        if (m_scans.back().Points++ == 0)
            scan.FirstRowTokens = TokenCount(trimmed);
    }
    m_nextLine = lineNumber;
    if (!m_lines.empty())
        m_lines.back().End = lineNumber;
    for (size_t k = 0; k < m_scans.size(); ++k)
        m_scans[k].Columns = ColumnEntries(k).size();
}

void TMultiScanTextFile::StartScan(std::string_view line, size_t lineNumber)
{
    if (!m_lines.empty())
        m_lines.back().End = lineNumber;
    const std::string number(ScanNumber(line));
    TScanInfo scan;
    scan.Key = number + "." + std::to_string(++m_scansOfNumber[number]);
    scan.Title = ScanTitle(line);
    m_scans.push_back(std::move(scan));
    m_lines.push_back({lineNumber, lineNumber, {}, 0});
}

// One column per "#L" name; a first row with more numbers gets one column per number, named by
// the single-blank split of "#L" when that fits, else by numbered names for those beyond "#L".
std::vector<std::string> TMultiScanTextFile::ColumnEntries(size_t index) const
{
    const ScanLines &scan = m_lines[index];
    std::vector<std::string> names = LabelNames(scan.Labels, 2);
    if (scan.FirstRowTokens > names.size()) {
        std::vector<std::string> words = LabelNames(scan.Labels, 1);
        if (words.size() == scan.FirstRowTokens)
            names = std::move(words);
        while (names.size() < scan.FirstRowTokens)
            names.push_back("Spalte" + std::to_string(names.size() + 1));
    }
    for (std::string &name : names)
        name = TColumn{std::move(name), {}}.Entry();
    return names;
}

// Scans read in file order go on from where the last one ended.
void TMultiScanTextFile::SeekLine(size_t lineNumber)
{
    if (lineNumber < m_nextLine) {
        m_source.Rewind();
        m_nextLine = 0;
    }
    while (m_nextLine < lineNumber && !m_source.Eof())
        ReadLine();
}

std::string_view TMultiScanTextFile::ReadLine()
{
    ++m_nextLine;
    return m_source.ReadLine();
}

void TMultiScanTextFile::ReadScan(size_t index, TXasData &data)
{
    const ScanLines &scan = m_lines[index];
    data.Comments = m_fileHeader;
    data.Columns = ColumnEntries(index);
    data.Parameters.clear();
    data.Metadata = {};
    if (!m_scans[index].Title.empty())
        data.Metadata.Fields.push_back({"Scan.title", m_scans[index].Title});
    const size_t columnCount = data.Columns.size();
    data.Values = TValueTable(columnCount);
    data.Values.Reserve(m_scans[index].Points);
    SeekLine(scan.First);
    TContinuedLines continued;
    for (size_t i = scan.First; i < scan.End && !m_source.Eof(); ++i) {
        const std::string_view line = ReadLine();
        const std::string_view trimmed = TrimLeft(line);
        if (i > scan.First && continued.Skip(trimmed, line))
            continue;
        if (trimmed.starts_with("#D "))
            AddDate(data.Metadata, trimmed.substr(3));
        if (trimmed.starts_with('#'))
            AppendComment(data.Comments, trimmed);
        else if (StartsWithNumber(trimmed) && data.Values.RowCount() < m_scans[index].Points)
            TXasData::ParseRow(trimmed, data.Values.AppendRowToWrite(), columnCount);
    }
}

std::string TMultiScanTextFile::ScanText(size_t index)
{
    const ScanLines &scan = m_lines[index];
    SeekLine(scan.First);
    std::string text;
    for (size_t i = scan.First; i < scan.End && !m_source.Eof(); ++i) {
        text += ReadLine();
        text += '\n';
    }
    return text;
}
