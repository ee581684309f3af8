// Multi-scan text files: the scan index and every scan's table against a plain reference reading of
// the same bytes, and, for some inputs, the reading of a file against the reading from memory.

#include "FuzzSupport.h"

#include "model/ScanFiles.h"
#include "model/TMultiScanTextFile.h"
#include "model/TXasData.h"
#include "platform/TextFileReader.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using FuzzSupport::SameBits;

// Scans times columns times rows above this would only measure the allocator.
constexpr size_t kMaxCells = size_t{1} << 18;

// One scan as text: the rows stay unread lines until CheckScan takes them apart.
struct ReferenceScan
{
    // The number from the "#S" line, a dot and how often that number has occurred so far. The
    // count stands behind the last dot, so no two scans share a key.
    std::string key;
    std::string title;
    std::string comments;
    // From the last "#L" line of the scan; an earlier one is replaced.
    std::string labels;
    std::vector<std::string> rows;
    std::vector<std::string> columns;
};

struct ReferenceFile
{
    // The "#" lines before the first scan, without the "#"; each scan's comments begin with a
    // copy.
    std::string header;
    std::vector<ReferenceScan> scans;
};

bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

std::string_view TrimLeft(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view Trim(std::string_view s)
{
    s = TrimLeft(s);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Expects text trimmed on the left. One sign and one point may precede the first digit: "-.5" is a
// row, while "- 5" and "nan" are not.
bool IsRow(std::string_view trimmed)
{
    size_t i = 0;
    if (i < trimmed.size() && (trimmed[i] == '+' || trimmed[i] == '-'))
        ++i;
    if (i < trimmed.size() && trimmed[i] == '.')
        ++i;
    return i < trimmed.size() && FuzzSupport::IsDigit(trimmed[i]);
}

// Words of the text split where at least minGap blanks stand together.
std::vector<std::string> SplitAtGaps(std::string_view text, size_t minGap)
{
    std::vector<std::string> words;
    std::string word;
    size_t i = 0;
    while (i < text.size()) {
        if (!IsBlank(text[i])) {
            word += text[i++];
            continue;
        }
        size_t gap = i;
        while (gap < text.size() && IsBlank(text[gap]))
            ++gap;
        // Blanks at the end of the text close the word however few they are.
        if (gap - i >= minGap || gap == text.size()) {
            words.push_back(word);
            word.clear();
        } else {
            // A narrower gap belongs to the word and is kept as it stands: with minGap 2, "Two
            // Theta  Counts" gives "Two Theta" and "Counts", with minGap 1 three words.
            word.append(text.substr(i, gap - i));
        }
        i = gap;
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// Counts at spaces only, as CheckScan splits the rows; a tab does not start a new token.
size_t SpaceTokens(std::string_view line)
{
    size_t count = 0;
    bool inToken = false;
    for (const char c : line) {
        count += !inToken && c != ' ';
        inToken = c != ' ';
    }
    return count;
}

// Labels split at wide gaps come first. If the first row has more numbers, a split at every gap is
// taken when it fits exactly; otherwise the missing names are made up. "Energy  I0" over "1 2 3"
// gives "Energy=", "I0=" and "Spalte3=". Surplus labels stay as columns of their own.
void NameColumns(ReferenceScan &scan)
{
    std::vector<std::string> names = SplitAtGaps(scan.labels, 2);
    const size_t numbers = scan.rows.empty() ? 0 : SpaceTokens(scan.rows.front());
    if (numbers > names.size()) {
        std::vector<std::string> words = SplitAtGaps(scan.labels, 1);
        if (words.size() == numbers)
            names = words;
        for (size_t c = names.size(); c < numbers; ++c)
            names.push_back("Spalte" + std::to_string(c + 1));
    }
    for (const std::string &name : names)
        scan.columns.push_back(name + "=");
}

ReferenceFile ReferenceRead(std::string_view text)
{
    ReferenceFile file;
    std::map<std::string, int> repeats;
    bool continued = false;
    for (const std::string &line : FuzzSupport::ReferenceLines(text)) {
        const std::string_view trimmed = TrimLeft(line);
        // Tests the untrimmed line: an indented "#S 1" starts no scan and is treated like any
        // other "#" line.
        if (line.starts_with("#S ")) {
            const std::string_view rest = TrimLeft(std::string_view(line).substr(3));
            const size_t numberEnd = std::find_if(rest.begin(), rest.end(), IsBlank) - rest.begin();
            const std::string number(rest.substr(0, numberEnd));
            ReferenceScan &scan = file.scans.emplace_back();
            // "#S 3 ascan" gives the key "3.1" and the title "ascan"; the next scan numbered 3
            // gets "3.2".
            scan.key = number + "." + std::to_string(++repeats[number]);
            scan.title = Trim(rest.substr(numberEnd));
            scan.comments = file.header + std::string(trimmed.substr(1)) + "\r\n";
            // A scan line ends a skipped block even when the line before it closed with a
            // backslash.
            continued = false;
            continue;
        }
        if (file.scans.empty()) {
            if (trimmed.starts_with('#'))
                file.header += std::string(trimmed.substr(1)) + "\r\n";
            continue;
        }
        ReferenceScan &scan = file.scans.back();
        // A line starting with "@" is skipped together with the lines it continues on through a
        // trailing backslash. Their numbers would otherwise pass IsRow and become rows of the
        // scan.
        const bool skip = continued || trimmed.starts_with('@');
        continued = skip && line.ends_with('\\');
        if (skip)
            continue;
        if (trimmed.starts_with('#')) {
            scan.comments += std::string(trimmed.substr(1)) + "\r\n";
            // "#L" must stand alone or be followed by a blank; a line such as "#Lx" only adds to
            // the comments.
            if (trimmed.starts_with("#L") && (trimmed.size() == 2 || IsBlank(trimmed[2])))
                scan.labels = Trim(trimmed.substr(2));
        } else if (IsRow(trimmed)) {
            scan.rows.emplace_back(trimmed);
        }
    }
    // Naming waits until all lines are read, as it needs both the final labels and the first row,
    // which may come in either order.
    for (ReferenceScan &scan : file.scans)
        NameColumns(scan);
    return file;
}

bool TooLarge(const ReferenceFile &file)
{
    size_t cells = 0;
    // The added ones give scans without rows or columns a cost too, so a file of very many empty
    // scans also reaches the limit.
    for (const ReferenceScan &scan : file.scans)
        cells += (scan.columns.size() + 1) * (scan.rows.size() + 1);
    return cells > kMaxCells;
}

void CheckScan(const ReferenceScan &expected, const TXasData &data)
{
    FUZZ_CHECK(data.Comments == expected.comments);
    FUZZ_CHECK(data.Columns == expected.columns);
    FUZZ_CHECK(data.Parameters.empty());
    FUZZ_CHECK(data.Values.RowCount() == expected.rows.size());
    FUZZ_CHECK(data.Values.ColumnCount() == expected.columns.size());
    for (size_t r = 0; r < expected.rows.size(); ++r) {
        std::string_view line = expected.rows[r];
        for (size_t c = 0; c < expected.columns.size(); ++c) {
            // At the end of the line find_first_not_of gives npos; std::min turns that into the
            // full length, and the remaining columns get empty tokens.
            line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
            const size_t end = std::min(line.find(' '), line.size());
            long double value = 0.0L;
            if (!FuzzSupport::ReferenceDataToken(line.substr(0, end), value))
                value = 0.0L;
            FUZZ_CHECK(SameBits(data.Values[r][c], value));
            line.remove_prefix(end);
        }
    }
}

// Every scan read in file order, then the last one again after the first (back to the start).
// A text with a "%d" line is the own format: the indexing says so and ends there.
void CheckMemoryReading(std::string_view input, const ReferenceFile &expected, bool ownFormat)
{
    TextFileReader reader = TextFileReader::FromText(std::string(input));
    TMultiScanTextFile file(reader);
    if (ownFormat) {
        FUZZ_CHECK(!file.IsMultiScanText());
        return;
    }
    FUZZ_CHECK(file.IsMultiScanText() == !expected.scans.empty());
    const std::vector<TScanInfo> &scans = file.Scans();
    FUZZ_CHECK(scans.size() == expected.scans.size());
    for (size_t k = 0; k < scans.size(); ++k) {
        FUZZ_CHECK(scans[k].Key == expected.scans[k].key);
        FUZZ_CHECK(scans[k].Title == expected.scans[k].title);
        FUZZ_CHECK(scans[k].Points == expected.scans[k].rows.size());
        FUZZ_CHECK(scans[k].Columns == expected.scans[k].columns.size());
        TXasData data;
        file.ReadScan(k, data);
        CheckScan(expected.scans[k], data);
    }
    if (scans.size() > 1) {
        TXasData data;
        file.ReadScan(0, data);
        CheckScan(expected.scans[0], data);
    }
}

// Such a line marks the own measurement format, so the entry point leaves out the reading by file
// for this input.
bool HasOwnFormatMarker(const std::vector<std::string> &lines)
{
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string &line) { return TrimLeft(line).starts_with("%d"); });
}

// A multi-scan text file read from disk by key gives what the memory reading gave.
void CheckFileReading(std::string_view input, const ReferenceFile &expected)
{
    const std::string path = "/dev/shm/ondulis-fuzz-multiscan-" + std::to_string(::getpid());
    FuzzSupport::WriteFile(path, input);
    // All keys in file order, so that result k can be compared with expected scan k.
    std::vector<std::string> keys;
    for (const ReferenceScan &scan : expected.scans)
        keys.push_back(scan.key);
    const std::vector<TScan> scans = ScanFiles::ReadScans(path, keys);
    for (size_t k = 0; k < scans.size(); ++k) {
        FUZZ_CHECK(scans[k].Key == expected.scans[k].key);
        CheckScan(expected.scans[k], *scans[k].Data);
    }
    ::unlink(path.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const ReferenceFile expected = ReferenceRead(input);
    if (TooLarge(expected))
        return 0;
    const bool ownFormat = HasOwnFormatMarker(FuzzSupport::ReferenceLines(input));
    CheckMemoryReading(input, expected, ownFormat);
    // An HDF5 signature anywhere may stand at a user block's end, where the file is HDF5.
    const bool isMultiScan = !expected.scans.empty() && !ownFormat &&
                             input.find("\x89HDF\r\n\x1a\n") == std::string_view::npos;
    if (isMultiScan && FuzzSupport::ThroughFiles(input))
        CheckFileReading(input, expected);
    return 0;
}
