#include "TIniFile.h"

#include "AtomicFile.h"
#include "FileErrors.h"

#include <cerrno>
#include <cstdint>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// GetPrivateProfileString reads into a buffer of 2048 characters, the terminating zero included.
constexpr std::size_t MaxValueLength = 2047;

char AsciiLower(char c)
{
    // Bytes outside A to Z pass unchanged whatever the locale, so names that differ in the case of
    // an umlaut are different names.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    // For a text of blanks alone first is npos, and substr would throw.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string_view Unquoted(std::string_view value)
{
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    return quoted ? value.substr(1, value.size() - 2) : value;
}

// Reading trims blanks and takes off one pair of quotes, so a value with blanks at an end or in
// quotes of its own is written inside quotes: it must read back as it was written.
bool NeedsQuotes(std::string_view value)
{
    // Quotes inside need no escape, as reading takes off the outermost pair alone: "a" is stored
    // as ""a"" and reads back as "a".
    return Trimmed(value) != value || Unquoted(value) != value;
}

[[noreturn]] void RaiseAccessDenied(const std::string &fileName)
{
    FileErrors::RaiseInOutError(EACCES, fileName);
}

// The whole file, or the empty text when there is no such file.
std::string ReadFileContent(const std::string &fileName)
{
    struct stat status;
    if (::stat(fileName.c_str(), &status) != 0 && errno == ENOENT)
        return {};
    return FileErrors::ReadWholeFile(fileName);
}

// An existing file that may not be replaced is refused before anything is written.
void CheckReplaceable(const std::string &fileName)
{
    if (AtomicFile::ReplaceRefusal(fileName) != 0)
        RaiseAccessDenied(fileName);
}

} // namespace

std::size_t TIniFile::CaseInsensitiveHash::operator()(std::string_view text) const
{
    // Case is folded before mixing, since names that compare equal must hash alike or the index
    // would miss them. The cast keeps bytes from 0x80 up from being sign-extended where char is
    // signed.
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(AsciiLower(c))) * 1099511628211ull;
    return static_cast<std::size_t>(hash);
}

bool TIniFile::CaseInsensitiveEqual::operator()(std::string_view left, std::string_view right) const
{
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (AsciiLower(left[i]) != AsciiLower(right[i]))
            return false;
    }
    return true;
}

// The name is copied, not moved, into the first argument: the order in which arguments are
// evaluated is open, and a move could empty it before the read.
TIniFile::TIniFile(std::string fileName) : TIniFile(fileName, ReadFileContent(fileName)) {}

TIniFile::TIniFile(std::string fileName, std::string content)
    : m_fileName(std::move(fileName)), m_content(std::move(content))
{
    Parse();
}

TIniFile TIniFile::Empty(std::string fileName)
{
    // The result is built directly in the caller's object, which is why a class without copy or
    // move can be returned.
    return TIniFile(std::move(fileName), std::string());
}

TIniFile TIniFile::FromText(std::string fileName, std::string text)
{
    return TIniFile(std::move(fileName), std::move(text));
}

void TIniFile::Parse()
{
    std::size_t current = NotFound;
    std::string_view text = m_content;
    while (!text.empty()) {
        const std::size_t lineEnd = text.find('\n');
        std::string_view line = text.substr(0, lineEnd);
        // For a last line without a line feed lineEnd is npos, and npos + 1 would wrap to 0:
        // nothing would be removed and the loop would never end.
        text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        ParseLine(Trimmed(line), current);
    }
}

void TIniFile::ParseLine(std::string_view line, std::size_t &current)
{
    // Text behind the bracket is ignored, and blanks inside the brackets stay part of the name. A
    // line with no closing bracket is treated as a key line.
    if (line.starts_with('[')) {
        const std::size_t close = line.find(']');
        if (close != std::string_view::npos) {
            current = AppendSection(line.substr(1, close - 1));
            return;
        }
    }
    // The first equals sign divides the line, so a=b=c gives the key a and the value b=c.
    const std::size_t equals = line.find('=');
    if (current == NotFound || equals == std::string_view::npos)
        return;
    AppendEntry(m_sections[current],
                Entry{Trimmed(line.substr(0, equals)), Trimmed(line.substr(equals + 1))});
}

std::size_t TIniFile::AppendSection(std::string_view name)
{
    const std::size_t index = m_sections.size();
    m_sections.push_back(Section{name, {}});
    // try_emplace leaves an existing name alone, so a repeated section is stored but lookups keep
    // finding the first. The index holds positions, which stay valid when m_sections grows.
    m_sectionIndex.try_emplace(name, index);
    return index;
}

// A section that gets a key gets room for a spectrum's keys: a project has a section for each.
void TIniFile::AppendEntry(Section &section, Entry entry)
{
    if (section.entries.empty())
        section.entries.reserve(16);
    section.entries.push_back(entry);
}

std::size_t TIniFile::FindSection(std::string_view name) const
{
    const auto found = m_sectionIndex.find(name);
    return found == m_sectionIndex.end() ? NotFound : found->second;
}

// Sections are indexed; within a section, a spectrum's handful of keys is searched in order,
// which also makes the first of two equal keys win.
std::size_t TIniFile::FindEntry(const Section &section, std::string_view key)
{
    for (std::size_t i = 0; i < section.entries.size(); ++i) {
        if (CaseInsensitiveEqual()(section.entries[i].key, key))
            return i;
    }
    return NotFound;
}

std::string_view TIniFile::Keep(std::string_view text)
{
    return m_written.emplace_back(text);
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const
{
    const std::size_t sectionIndex = FindSection(section);
    if (sectionIndex == NotFound)
        return std::string(defaultValue);
    const Section &found = m_sections[sectionIndex];
    const std::size_t entryIndex = FindEntry(found, key);
    if (entryIndex == NotFound)
        return std::string(defaultValue);
    // The quotes come off before the cut, so they do not count towards the limit.
    return std::string(Unquoted(found.entries[entryIndex].value).substr(0, MaxValueLength));
}

bool TIniFile::SectionExists(std::string_view section) const
{
    return FindSection(section) != NotFound;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    std::size_t sectionIndex = FindSection(section);
    if (sectionIndex == NotFound)
        sectionIndex = AppendSection(Keep(section));
    // The reference is taken only after a possible AppendSection, which may reallocate m_sections.
    Section &target = m_sections[sectionIndex];
    const std::string_view stored =
        NeedsQuotes(value) ? Keep("\"" + std::string(value) + "\"") : Keep(value);
    // An existing key keeps its spelling and place; only its value changes. The replaced text
    // stays in memory as long as the document.
    const std::size_t entryIndex = FindEntry(target, key);
    if (entryIndex == NotFound)
        AppendEntry(target, Entry{Keep(key), stored});
    else
        target.entries[entryIndex].value = stored;
}

std::string TIniFile::Text() const
{
    std::string text;
    // Repeated sections and keys are written out too, although lookups pass over them.
    for (const Section &section : m_sections) {
        text.append("[").append(section.name).append("]\r\n");
        for (const Entry &entry : section.entries)
            text.append(entry.key).append("=").append(entry.value).append("\r\n");
    }
    return text;
}

void TIniFile::UpdateFile() const
{
    CheckReplaceable(m_fileName);
    AtomicFile::WriteFile(m_fileName, Text(), FileErrors::CannotWriteIniMessage);
}

void TIniFile::DeleteFile(const std::string &fileName)
{
    struct stat status;
    if (::stat(fileName.c_str(), &status) != 0)
        FileErrors::RaiseInOutError(errno, fileName);
    // unlink asks for write permission on the directory, not on the file, so without this check a
    // read-only file would be deleted.
    if (AtomicFile::ReplaceRefusal(fileName) != 0)
        RaiseAccessDenied(fileName);
    if (::unlink(fileName.c_str()) != 0)
        FileErrors::RaiseInOutError(errno, fileName);
}
