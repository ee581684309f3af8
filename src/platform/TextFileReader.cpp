#include "TextFileReader.h"

#include "FileErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Large enough that a read costs little per line, small enough to stay in the cache.
constexpr size_t kBlockSize = size_t{1} << 18;

// Byte-wide counters over blocks of at most 255 rounds: this vectorises, std::count does not.
size_t CountLineFeeds(const char *p, const char *end)
{
    constexpr size_t lanes = 32;
    size_t total = 0;
    while (static_cast<size_t>(end - p) >= lanes) {
        unsigned char counts[lanes] = {};
        const size_t rounds = std::min<size_t>(static_cast<size_t>(end - p) / lanes, 255);
        for (size_t r = 0; r < rounds; ++r, p += lanes)
            for (size_t k = 0; k < lanes; ++k)
                counts[k] += p[k] == '\n';
        for (const unsigned char count : counts)
            total += count;
    }
    for (; p < end; ++p)
        total += *p == '\n';
    return total;
}

// A small file gets a block of its own size: a project may name thousands of them.
size_t FirstBlockSize(int fd)
{
    struct stat status;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<unsigned long long>(status.st_size) < kBlockSize)
        return static_cast<size_t>(status.st_size) + 1;
    return kBlockSize;
}

} // namespace

TextFileReader::TextFileReader(const std::string &fileName)
    : m_fileName(fileName), m_fd(FileErrors::OpenForReading(fileName)), m_exhausted(false)
{
    try {
        m_buffer.resize(FirstBlockSize(m_fd));
        ReadMore();
    } catch (...) {
        ::close(m_fd);
        throw;
    }
}

TextFileReader TextFileReader::FromText(std::string text)
{
    TextFileReader reader;
    reader.m_buffer = std::move(text);
    reader.m_filled = reader.m_buffer.size();
    return reader;
}

TextFileReader::TextFileReader(TextFileReader &&other) noexcept
    : m_fileName(std::move(other.m_fileName)), m_buffer(std::move(other.m_buffer)),
      m_fd(std::exchange(other.m_fd, -1)), m_exhausted(other.m_exhausted), m_pos(other.m_pos),
      m_filled(other.m_filled), m_scratch(std::move(other.m_scratch))
{
    other.m_exhausted = true;
    other.m_pos = other.m_filled = 0;
}

TextFileReader::~TextFileReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Appends the next piece of the file behind the block's content; at the end of the file the
// reader is exhausted.
void TextFileReader::ReadMore()
{
    for (;;) {
        const ssize_t n = ::read(m_fd, m_buffer.data() + m_filled, m_buffer.size() - m_filled);
        if (n > 0) {
            m_filled += static_cast<size_t>(n);
            return;
        }
        if (n == 0) {
            m_exhausted = true;
            return;
        }
        if (errno != EINTR)
            FileErrors::RaiseInOutError(errno, m_fileName);
    }
}

// Index of the LF that ends the next line, or m_filled for a final line without one. Moves the
// line to the front of the block and reads on while the block holds no LF, growing the block
// for a line longer than it.
size_t TextFileReader::FindLineFeed()
{
    size_t searched = 0; // bytes of the line already known to hold no LF
    for (;;) {
        const char *from = m_buffer.data() + m_pos + searched;
        if (const void *lf = std::memchr(from, '\n', m_filled - m_pos - searched))
            return static_cast<size_t>(static_cast<const char *>(lf) - m_buffer.data());
        if (m_exhausted)
            return m_filled;
        searched = m_filled - m_pos;
        std::memmove(m_buffer.data(), m_buffer.data() + m_pos, searched);
        m_pos = 0;
        m_filled = searched;
        if (m_filled == m_buffer.size())
            m_buffer.resize(m_buffer.size() * 2);
        ReadMore();
    }
}

std::string_view TextFileReader::ReadLine()
{
    const size_t lineEnd = FindLineFeed();
    std::string_view line(m_buffer.data() + m_pos, lineEnd - m_pos);
    m_pos = std::min(lineEnd + 1, m_filled);

    const auto ctrlZ = line.find('\x1a');
    if (ctrlZ != std::string_view::npos)
        line = line.substr(0, ctrlZ);
    line = WithoutCarriageReturns(line);

    // The block is about to be refilled: the line moves out of the way first, so that Eof()
    // sees the next line's first byte.
    if (m_pos == m_filled && !m_exhausted) {
        if (line.data() != m_scratch.data())
            line = m_scratch.assign(line);
        m_pos = m_filled = 0;
        ReadMore();
    }
    return line;
}

// The CR of a CR LF end needs no copy; only a CR inside the line does.
std::string_view TextFileReader::WithoutCarriageReturns(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.find('\r') == std::string_view::npos)
        return line;
    m_scratch.assign(line);
    m_scratch.erase(std::remove(m_scratch.begin(), m_scratch.end(), '\r'), m_scratch.end());
    return m_scratch;
}

size_t TextFileReader::RemainingLineBound() const
{
    size_t lineFeeds = CountLineFeeds(m_buffer.data() + m_pos, m_buffer.data() + m_filled);
    if (m_exhausted)
        return lineFeeds + 1;
    char block[1 << 16];
    for (off_t offset = ::lseek(m_fd, 0, SEEK_CUR); offset >= 0;) {
        const ssize_t n = ::pread(m_fd, block, sizeof block, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        lineFeeds += CountLineFeeds(block, block + n);
        offset += n;
    }
    return lineFeeds + 1;
}

void TextFileReader::Rewind()
{
    m_pos = 0;
    if (m_fd < 0)
        return; // text in memory stays whole in the block
    if (::lseek(m_fd, 0, SEEK_SET) < 0)
        FileErrors::RaiseInOutError(errno, m_fileName);
    m_filled = 0;
    m_exhausted = false;
    ReadMore();
}

std::string_view TextFileReader::ReadBlock()
{
    if (m_pos == m_filled && !m_exhausted) {
        m_pos = m_filled = 0;
        ReadMore();
    }
    const std::string_view block(m_buffer.data() + m_pos, m_filled - m_pos);
    m_pos = m_filled;
    return block;
}
