/*
 * Cuts the source's blocks into lines, copying only where it must: a line inside one block is a
 * view into it, and a line running across blocks is gathered in m_carry. Next takes its bytes
 * through FillBlock, which fetches a block once the last is used up.
 */
#include "TColumnTextLines.h"

#include "platform/TextFileReader.h"

namespace {

bool EndsLine(char c)
{
    return c == '\n' || c == '\r' || c == '\x1a';
}

size_t FindLineEnd(std::string_view block)
{
    for (size_t i = 0; i < block.size(); ++i)
        if (EndsLine(block[i]))
            return i;
    return std::string_view::npos;
}

} // namespace

TColumnTextLines::TColumnTextLines(TextFileReader &source) : m_source(source)
{
    m_source.Rewind();
}

// Makes the block hold the next unread byte; false at the end of the source. The LF of a CR LF
// is dropped here, also when the CR ended the previous block.
bool TColumnTextLines::FillBlock()
{
    for (;;) {
        if (m_block.empty()) {
            m_block = m_source.ReadBlock();
            if (m_block.empty())
                return false;
        }
        if (!m_skipLineFeed)
            return true;
        // Cleared before the test, so only the one byte after a CR can be dropped; the loop then
        // runs again because the block may now be empty.
        m_skipLineFeed = false;
        if (m_block.front() == '\n')
            m_block.remove_prefix(1);
    }
}

bool TColumnTextLines::Next(std::string_view &line)
{
    bool carried = false;
    m_carry.clear();
    while (!m_ended && FillBlock()) {
        const size_t end = FindLineEnd(m_block);
        if (end == std::string_view::npos) {
            m_carry.append(m_block);
            carried = true;
            m_block = {};
            continue;
        }
        const char terminator = m_block[end];
        const std::string_view piece = m_block.substr(0, end);
        m_block.remove_prefix(end + 1);
        m_skipLineFeed = terminator == '\r';
        if (terminator == '\x1a') {
            m_ended = true;
            // With "ab" before the Ctrl+Z, "ab" is returned as the last line, while a Ctrl+Z right
            // after a break adds none.
            if (!carried && piece.empty())
                return false;
        }
        if (carried) {
            m_carry.append(piece);
            line = m_carry;
        } else {
            line = piece;
        }
        return true;
    }
    m_ended = true;
    line = m_carry;
    return carried;
}
