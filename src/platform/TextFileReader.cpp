#include "TextFileReader.h"

#include "FileErrors.h"

#include <algorithm>
#include <cstring>

TextFileReader::TextFileReader(const std::string &fileName)
    : m_text(FileErrors::ReadWholeFile(fileName))
{
    FindEnd();
}

TextFileReader TextFileReader::FromText(std::string text)
{
    TextFileReader reader;
    reader.m_text = std::move(text);
    reader.FindEnd();
    return reader;
}

// The file ends at the first Ctrl+Z that starts a line; one inside a line only cuts that line.
void TextFileReader::FindEnd()
{
    m_end = m_text.size();
    size_t lineStart = 0;
    const char *data = m_text.data();
    while (lineStart < m_end) {
        if (data[lineStart] == '\x1a') {
            m_end = lineStart;
            return;
        }
        const void *lf = std::memchr(data + lineStart, '\n', m_end - lineStart);
        if (!lf)
            return;
        lineStart = static_cast<size_t>(static_cast<const char *>(lf) - data) + 1;
    }
}

std::string_view TextFileReader::ReadLine()
{
    const char *data = m_text.data();
    const char *begin = data + m_pos;
    const void *lf = std::memchr(begin, '\n', m_end - m_pos);
    const char *lineEnd = lf ? static_cast<const char *>(lf) : data + m_end;
    m_pos = lf ? static_cast<size_t>(lineEnd - data) + 1 : m_end;

    std::string_view line(begin, static_cast<size_t>(lineEnd - begin));
    const auto ctrlZ = line.find('\x1a');
    if (ctrlZ != std::string_view::npos)
        line = line.substr(0, ctrlZ);
    if (line.find('\r') == std::string_view::npos)
        return line;
    m_scratch.assign(line);
    m_scratch.erase(std::remove(m_scratch.begin(), m_scratch.end(), '\r'), m_scratch.end());
    return m_scratch;
}

size_t TextFileReader::RemainingLineBound() const
{
    return static_cast<size_t>(std::count(m_text.begin() + static_cast<long>(m_pos),
                                          m_text.begin() + static_cast<long>(m_end), '\n')) +
           1;
}
