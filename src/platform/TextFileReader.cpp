#include "TextFileReader.h"

#include "FileErrors.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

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
size_t FirstBlockSize(const struct stat &status, size_t blockSize)
{
    if (S_ISREG(status.st_mode) && static_cast<unsigned long long>(status.st_size) < blockSize)
        return static_cast<size_t>(status.st_size) + 1;
    return blockSize;
}

// The block of the reader that ended last on this thread, kept for the next one: a project of
// thousands of files would otherwise allocate and clear a fresh block for every file.
thread_local std::string t_spareBlock;
// A stretch read whole is kept; a block grown for one very long line is not.
constexpr size_t kMaxSpareBytes = size_t{4} << 20;
// Room behind a stretch read whole for the end of its last line.
constexpr size_t kStretchTailBytes = size_t{1} << 12;

// A block of size bytes; what an earlier reader left in it is overwritten by reading.
std::string TakeBlock(size_t size)
{
    std::string block = std::move(t_spareBlock);
    t_spareBlock = std::string();
    block.resize(size);
    return block;
}

void KeepBlock(std::string &block)
{
    if (block.capacity() <= kMaxSpareBytes && block.capacity() > t_spareBlock.capacity())
        t_spareBlock = std::move(block);
}

// The line feeds of a stretch of a file, read by position in blocks without moving the file's
// read position. A read that fails ends the count: the reading proper meets that error where
// it lies.
size_t CountLineFeeds(int fd, off_t begin, off_t end)
{
    size_t lineFeeds = 0;
    char block[1 << 16];
    for (off_t offset = begin; offset < end;) {
        const ssize_t n = ::pread(
            fd, block, static_cast<size_t>(std::min<off_t>(sizeof block, end - offset)), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        lineFeeds += CountLineFeeds(block, block + n);
        offset += n;
    }
    return lineFeeds;
}

// Reads up to size bytes at offset by position; fewer only where the file ends. A failed read
// raises, as reading in turn would meet it there.
size_t ReadFully(int fd, const std::string &fileName, char *into, size_t size, off_t offset)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, into + done, size - done, offset + static_cast<off_t>(done));
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n == 0)
            break;
        else if (errno != EINTR)
            FileErrors::RaiseInOutError(errno, fileName);
    }
    return done;
}

// Index of the first LF, CR or Ctrl+Z among the size bytes at p, or size. Reads 16 bytes at a
// time while readable bytes (at least size) allow; what lies beyond size is not looked at.
size_t FirstLineSpecial(const char *p, size_t size, size_t readable)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i ctrlZ = _mm_set1_epi8('\x1a');
    for (; i < size && i + 16 <= readable; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const __m128i found =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)),
                         _mm_cmpeq_epi8(bytes, ctrlZ));
        if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(found)))
            return std::min(size, i + static_cast<size_t>(std::countr_zero(mask)));
    }
#endif
    for (; i < size; ++i)
        if (p[i] == '\n' || p[i] == '\r' || p[i] == '\x1a')
            return i;
    return size;
}

} // namespace

TextFileReader::TextFileReader(const std::string &fileName, size_t blockSize)
    : m_fileName(fileName), m_exhausted(false)
{
    struct stat status;
    m_fd = FileErrors::OpenForReading(fileName, &status);
    if (S_ISREG(status.st_mode))
        m_regularFileBytes = status.st_size;
    try {
        m_buffer = TakeBlock(FirstBlockSize(status, std::max<size_t>(1, blockSize)));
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
      m_fd(std::exchange(other.m_fd, -1)), m_regularFileBytes(other.m_regularFileBytes),
      m_readOffset(other.m_readOffset), m_blockOffset(other.m_blockOffset),
      m_endedShort(other.m_endedShort), m_exhausted(other.m_exhausted), m_pos(other.m_pos),
      m_filled(other.m_filled), m_scratch(std::move(other.m_scratch))
{
    other.m_exhausted = true;
    other.m_pos = other.m_filled = 0;
}

TextFileReader::~TextFileReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
    KeepBlock(m_buffer);
}

// Appends the next piece of the file behind the block's content; at the end of the file the
// reader is exhausted.
void TextFileReader::ReadMore()
{
    for (;;) {
        const ssize_t n = ::read(m_fd, m_buffer.data() + m_filled, m_buffer.size() - m_filled);
        if (n > 0) {
            m_filled += static_cast<size_t>(n);
            m_readOffset += n;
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

// Most lines end in LF or CR LF and hold no other CR and no Ctrl+Z: one scan of the block finds
// such a line whole. False, with nothing read, for any other line and for a line that ends the
// block's content (the block would be refilled).
bool TextFileReader::ReadPlainLine(std::string_view &line)
{
    const char *const begin = m_buffer.data() + m_pos;
    const size_t available = m_filled - m_pos;
    const size_t special = FirstLineSpecial(begin, available, m_buffer.size() - m_pos);
    size_t next = special + 1; // after the LF
    if (special < available && begin[special] == '\r' && special + 1 < available &&
        begin[special + 1] == '\n')
        ++next;
    else if (special >= available || begin[special] != '\n')
        return false;
    if (m_pos + next == m_filled && !m_exhausted)
        return false;
    line = std::string_view(begin, special);
    m_pos += next;
    return true;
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
        m_blockOffset += static_cast<off_t>(m_pos);
        m_pos = 0;
        m_filled = searched;
        if (m_filled == m_buffer.size())
            m_buffer.resize(m_buffer.size() * 2);
        ReadMore();
    }
}

std::string_view TextFileReader::ReadLine()
{
    std::string_view plain;
    if (ReadPlainLine(plain))
        return plain;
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
        m_blockOffset = m_readOffset;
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

// File offset of the next line's first byte: the block holds the bytes before the next read.
off_t TextFileReader::RestOffset() const
{
    return m_readOffset - static_cast<off_t>(m_filled - m_pos);
}

size_t TextFileReader::LineBound() const
{
    const size_t buffered = CountLineFeeds(m_buffer.data() + m_pos, m_buffer.data() + m_filled);
    if (m_fd < 0 || m_regularFileBytes < 0)
        return buffered + 1;
    return buffered + CountLineFeeds(m_fd, m_readOffset, m_regularFileBytes) + 1;
}

std::vector<off_t> TextFileReader::StretchStarts(size_t partBytes) const
{
    if (m_fd < 0 || m_regularFileBytes < 0 || partBytes == 0)
        return {};
    const off_t start = RestOffset();
    const off_t end = std::max(start, m_regularFileBytes);
    const size_t stretches = static_cast<size_t>(end - start) / partBytes;
    if (stretches < 2)
        return {};
    std::vector<off_t> starts(stretches + 1);
    for (size_t k = 0; k <= stretches; ++k)
        starts[k] = start + static_cast<off_t>(static_cast<size_t>(end - start) * k / stretches);
    return starts;
}

// The stretch is read whole. A stretch after the first begins behind its first line feed, and
// its last line goes on past the stretch's end to the next line feed. A stretch without a line
// feed has no line of its own: the line that crosses it belongs to a stretch before it.
TextFileReader TextFileReader::StretchReader(const std::vector<off_t> &starts, size_t k) const
{
    const off_t begin = starts[k];
    const size_t stretchBytes = static_cast<size_t>(starts[k + 1] - begin);
    const size_t restBytes = static_cast<size_t>(starts.back() - begin);
    TextFileReader reader;
    reader.m_fileName = m_fileName;
    std::string &block = reader.m_buffer;
    block = TakeBlock(std::min(stretchBytes + kStretchTailBytes, restBytes));
    size_t filled = ReadFully(m_fd, m_fileName, block.data(), stretchBytes, begin);
    reader.m_endedShort = filled < stretchBytes;
    size_t first = 0;
    if (k > 0) {
        const void *lf = std::memchr(block.data(), '\n', filled);
        if (!lf)
            return reader;
        first = static_cast<size_t>(static_cast<const char *>(lf) - block.data()) + 1;
    }
    size_t last = filled;
    for (size_t searched = filled; !reader.m_endedShort;) {
        if (const void *lf = std::memchr(block.data() + searched, '\n', filled - searched)) {
            last = static_cast<size_t>(static_cast<const char *>(lf) - block.data()) + 1;
            break;
        }
        if (filled == restBytes)
            break;
        if (block.size() - filled < kStretchTailBytes)
            block.resize(block.size() + std::max(kStretchTailBytes, filled));
        const size_t n = ReadFully(m_fd, m_fileName, block.data() + filled,
                                   std::min(block.size() - filled, restBytes - filled),
                                   begin + static_cast<off_t>(filled));
        reader.m_endedShort = n == 0;
        searched = filled;
        filled += n;
        last = filled;
    }
    reader.m_pos = first;
    reader.m_filled = last;
    return reader;
}

size_t TextFileReader::LineCount() const
{
    const size_t lineFeeds = CountLineFeeds(m_buffer.data() + m_pos, m_buffer.data() + m_filled);
    return lineFeeds + (m_filled > m_pos && m_buffer[m_filled - 1] != '\n');
}

// Text in memory and a small file stay whole in the block; reading goes on behind it as before.
void TextFileReader::Rewind()
{
    m_pos = 0;
    if (m_fd < 0 || m_blockOffset == 0)
        return;
    if (::lseek(m_fd, 0, SEEK_SET) < 0)
        FileErrors::RaiseInOutError(errno, m_fileName);
    m_readOffset = 0;
    m_blockOffset = 0;
    m_filled = 0;
    m_exhausted = false;
    ReadMore();
}

std::string_view TextFileReader::ReadBlock()
{
    if (m_pos == m_filled && !m_exhausted) {
        m_pos = m_filled = 0;
        m_blockOffset = m_readOffset;
        ReadMore();
    }
    const std::string_view block(m_buffer.data() + m_pos, m_filled - m_pos);
    m_pos = m_filled;
    return block;
}

bool TextFileReader::ReadAt(off_t offset, char *into, size_t size) const
{
    const off_t end = offset + static_cast<off_t>(size);
    if (offset >= m_blockOffset && end <= m_blockOffset + static_cast<off_t>(m_filled)) {
        std::memcpy(into, m_buffer.data() + (offset - m_blockOffset), size);
        return true;
    }
    if (m_fd < 0 || (m_regularFileBytes >= 0 && end > m_regularFileBytes))
        return false;
    for (;;) {
        const ssize_t n = ::pread(m_fd, into, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        return n == static_cast<ssize_t>(size);
    }
}
