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

// Large enough that a read costs little per line, small enough to stay in the cache and to come
// from the heap, whose memory is used again, rather than from fresh pages for every reader.
constexpr size_t kBlockSize = size_t{1} << 16;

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

// Counts line feeds over consecutive stretches of a file and cuts it at the first line start
// after every partBytes (none when partBytes is 0).
class LineCutter
{
public:
    LineCutter(off_t start, size_t partBytes)
        : m_start(start), m_offset(start), m_partBytes(static_cast<off_t>(partBytes)),
          m_nextCut(start + m_partBytes)
    {
    }

    void Add(const char *bytes, size_t size)
    {
        const char *counted = bytes;
        const char *const end = bytes + size;
        while (m_partBytes > 0 && m_nextCut < m_offset + static_cast<off_t>(size)) {
            const char *from = bytes + std::max<off_t>(0, m_nextCut - m_offset);
            const void *lf = std::memchr(from, '\n', static_cast<size_t>(end - from));
            if (!lf)
                break; // the cut lies in a later stretch
            const char *lineStart = static_cast<const char *>(lf) + 1;
            m_lines += CountLineFeeds(counted, lineStart);
            counted = lineStart;
            const off_t cut = m_offset + (lineStart - bytes);
            m_cuts.push_back({cut, m_lines});
            m_nextCut = cut + m_partBytes;
        }
        m_lines += CountLineFeeds(counted, end);
        m_offset += static_cast<off_t>(size);
    }

    size_t Lines() const { return m_lines; }

    // The parts between the cuts; none when the rest is shorter than two parts.
    std::vector<TextFileReader::Part> Parts() const
    {
        std::vector<TextFileReader::Part> parts;
        if (m_partBytes == 0 || m_offset - m_start < 2 * m_partBytes)
            return parts;
        off_t begin = m_start;
        size_t firstLine = 0;
        for (const Cut &cut : m_cuts) {
            if (cut.offset >= m_offset)
                break; // nothing behind the file's last line feed
            parts.push_back({begin, cut.offset, firstLine});
            begin = cut.offset;
            firstLine = cut.linesBefore;
        }
        parts.push_back({begin, m_offset, firstLine});
        if (parts.size() < 2)
            parts.clear();
        return parts;
    }

private:
    struct Cut
    {
        off_t offset;
        size_t linesBefore;
    };

    off_t m_start;
    off_t m_offset; // file offset of the next stretch
    off_t m_partBytes;
    off_t m_nextCut;
    size_t m_lines = 0;
    std::vector<Cut> m_cuts;
};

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
      m_fd(std::exchange(other.m_fd, -1)), m_ownsFd(other.m_ownsFd), m_partEnd(other.m_partEnd),
      m_partOffset(other.m_partOffset), m_endedShort(other.m_endedShort),
      m_exhausted(other.m_exhausted), m_pos(other.m_pos), m_filled(other.m_filled),
      m_scratch(std::move(other.m_scratch))
{
    other.m_exhausted = true;
    other.m_pos = other.m_filled = 0;
}

TextFileReader::~TextFileReader()
{
    if (m_fd >= 0 && m_ownsFd)
        ::close(m_fd);
}

TextFileReader TextFileReader::PartReader(const Part &part) const
{
    TextFileReader reader;
    reader.m_fileName = m_fileName;
    reader.m_fd = m_fd;
    reader.m_ownsFd = false;
    reader.m_partOffset = part.Begin;
    reader.m_partEnd = part.End;
    reader.m_exhausted = false;
    reader.m_buffer.resize(std::min(kBlockSize, static_cast<size_t>(part.End - part.Begin) + 1));
    reader.ReadMore();
    return reader;
}

// Appends the next piece of the file behind the block's content; at the end of the file (or
// of the part) the reader is exhausted.
void TextFileReader::ReadMore()
{
    for (;;) {
        size_t room = m_buffer.size() - m_filled;
        if (m_partEnd >= 0)
            room = std::min(room, static_cast<size_t>(m_partEnd - m_partOffset));
        if (room == 0 && m_partEnd >= 0) {
            m_exhausted = true;
            return;
        }
        char *const into = m_buffer.data() + m_filled;
        const ssize_t n =
            m_partEnd >= 0 ? ::pread(m_fd, into, room, m_partOffset) : ::read(m_fd, into, room);
        if (n > 0) {
            m_filled += static_cast<size_t>(n);
            if (m_partEnd >= 0)
                m_partOffset += n;
            return;
        }
        if (n == 0) {
            m_exhausted = true;
            m_endedShort = m_partEnd >= 0;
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
    return SplitRest(0).LineBound;
}

// File offset of the next line's first byte: the block holds the bytes before the fd's offset.
off_t TextFileReader::RestOffset() const
{
    const off_t read = ::lseek(m_fd, 0, SEEK_CUR);
    return read < 0 ? read : read - static_cast<off_t>(m_filled - m_pos);
}

TextFileReader::Rest TextFileReader::SplitRest(size_t partBytes) const
{
    const off_t start = m_fd >= 0 && m_partEnd < 0 ? RestOffset() : -1;
    LineCutter cutter(start < 0 ? 0 : start, start < 0 ? 0 : partBytes);
    cutter.Add(m_buffer.data() + m_pos, m_filled - m_pos);
    if (start >= 0 && !m_exhausted) {
        char block[1 << 16];
        for (off_t offset = start + static_cast<off_t>(m_filled - m_pos);;) {
            const ssize_t n = ::pread(m_fd, block, sizeof block, offset);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            cutter.Add(block, static_cast<size_t>(n));
            offset += n;
        }
    }
    return {cutter.Lines() + 1, cutter.Parts()};
}
