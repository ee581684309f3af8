#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// An INI file held in memory, read and written the way the Windows profile functions do it:
// names compared without regard to ASCII letter case, blanks around keys and values dropped,
// quotes around a value removed, the first of two equal sections or keys wins. Text is 8-bit,
// taken byte for byte. Changes reach the disk only through UpdateFile.
class TIniFile
{
public:
    // Reads the file if it exists; a missing file gives an empty document.
    // A file that exists but cannot be read raises EInOutError.
    explicit TIniFile(std::string fileName);
    // An empty document for the file, which is not read: for writing a file from scratch.
    static TIniFile Empty(std::string fileName);
    // The document that a file named fileName with this text gives, without reading the file.
    static TIniFile FromText(std::string fileName, std::string text);
    // Not copied nor moved: the document points into its own buffers.
    TIniFile(const TIniFile &) = delete;
    TIniFile &operator=(const TIniFile &) = delete;

    const std::string &FileName() const { return m_fileName; }

    // The value of the key, or defaultValue when the section or the key is missing.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    bool SectionExists(std::string_view section) const;
    // Replaces the key's value, or appends the key at the end of the section;
    // a missing section is appended at the end of the document.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

    // The document as "[section]\r\nkey=value\r\n..." text; lines that were ignored on
    // reading (no "=", before the first section) are not part of it.
    std::string Text() const;
    // Replaces the file with Text() in one step; on failure the old file stays as it was.
    // Raises EInOutError "Dateizugriff verweigert" when the file may not be replaced,
    // "In <name> kann nicht geschrieben werden" for any other failure.
    void UpdateFile() const;

    // Deletes a file, refusing a read-only one as Windows does; raises EInOutError.
    static void DeleteFile(const std::string &fileName);

private:
    struct CaseInsensitiveHash
    {
        std::size_t operator()(std::string_view text) const;
    };
    struct CaseInsensitiveEqual
    {
        bool operator()(std::string_view left, std::string_view right) const;
    };

    // Names, keys and values are views into m_content or m_written.
    struct Entry
    {
        std::string_view key;
        std::string_view value; // as it stands in the file: blanks dropped, quotes kept
    };
    struct Section
    {
        std::string_view name;
        std::vector<Entry> entries;
    };

    TIniFile(std::string fileName, std::string content);

    static constexpr std::size_t NotFound = static_cast<std::size_t>(-1);

    void Parse();
    // Takes one line without its line end; current is the section the line belongs to.
    void ParseLine(std::string_view line, std::size_t &current);
    std::size_t AppendSection(std::string_view name);
    static void AppendEntry(Section &section, Entry entry);
    std::size_t FindSection(std::string_view name) const;
    static std::size_t FindEntry(const Section &section, std::string_view key);
    // A copy of the text that lives as long as the document.
    std::string_view Keep(std::string_view text);

    std::string m_fileName;
    std::string m_content; // the file as read
    // Texts given to WriteString, kept for the life of the document; a deque never moves them.
    std::deque<std::string> m_written;
    std::vector<Section> m_sections;
    // First occurrence of each section name.
    std::unordered_map<std::string_view, std::size_t, CaseInsensitiveHash, CaseInsensitiveEqual>
        m_sectionIndex;
};
