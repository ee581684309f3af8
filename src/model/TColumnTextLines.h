#pragma once

#include <string>
#include <string_view>

class TextFileReader;

// The lines of column text as beamlines write it: a line ends at CR LF, LF or a lone CR, and a
// Ctrl+Z ends the text (what stands before it on its line is still a line). A final line
// without a break is a line; text ending in a break has no extra empty line.
class TColumnTextLines
{
public:
    // Reads the source's raw blocks from its first byte.
    explicit TColumnTextLines(TextFileReader &source);

    // The next line, valid until the next call; false at the end.
    bool Next(std::string_view &line);

private:
    bool FillBlock();

    TextFileReader &m_source;
    std::string_view m_block;
    std::string m_carry; // a line that runs across blocks
    bool m_skipLineFeed = false;
    bool m_ended = false;
};
