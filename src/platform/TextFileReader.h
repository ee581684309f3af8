#pragma once

#include <string>
#include <string_view>

// Reads a text file line by line with the rules of the measurement files: a line ends at LF,
// a CR before the LF or anywhere else in the line is dropped, Ctrl+Z at the start of a line
// ends the file and inside a line ends that line. A final line without a break is a line; a
// file ending in a break has no extra empty line. Any bytes, any line length.
class TextFileReader
{
public:
    // Reads the whole file; raises EInOutError (German message) when it cannot be read.
    explicit TextFileReader(const std::string &fileName);
    // For text already in memory (tests, fuzzing).
    static TextFileReader FromText(std::string text);

    bool Eof() const { return m_pos >= m_end; }
    // The next line; valid until the next call. Call only while !Eof().
    std::string_view ReadLine();
    // Upper bound of the lines still to come (for reserving storage).
    size_t RemainingLineBound() const;

private:
    TextFileReader() = default;
    void FindEnd();

    std::string m_text;
    size_t m_pos = 0;
    size_t m_end = 0; // where Ctrl+Z at a line start ends the file
    std::string m_scratch;
};
