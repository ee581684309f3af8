#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// Reads a text file line by line with the rules of the measurement files: a line ends at LF,
// a CR before the LF or anywhere else in the line is dropped, Ctrl+Z at the start of a line
// ends the file and inside a line ends that line. A final line without a break is a line; a
// file ending in a break has no extra empty line. Any bytes, any line length.
// The file is read in blocks, so a large file never sits in memory as a whole.
class TextFileReader
{
public:
    // Large enough that a read costs little per line, small enough to stay in the cache and to
    // come from the heap, whose memory is used again, rather than from fresh pages per reader.
    static constexpr size_t DefaultBlockSize = size_t{1} << 16;

    // Opens the file; raises EInOutError (German message) when it cannot be opened or read.
    // A smaller blockSize puts the block boundaries of a small file where tests want them.
    explicit TextFileReader(const std::string &fileName, size_t blockSize = DefaultBlockSize);
    // For text already in memory (tests, fuzzing).
    static TextFileReader FromText(std::string text);
    TextFileReader(TextFileReader &&other) noexcept;
    TextFileReader &operator=(TextFileReader &&other) = delete;
    TextFileReader(const TextFileReader &) = delete;
    TextFileReader &operator=(const TextFileReader &) = delete;
    ~TextFileReader();

    // The block always holds the next line's first byte unless the file is used up.
    bool Eof() const { return m_pos == m_filled || m_buffer[m_pos] == '\x1a'; }
    // The next line; valid until the next call. Call only while !Eof().
    std::string_view ReadLine();

    // Upper bound of the lines still to come, for reserving storage: a regular file's rest is
    // counted ahead without moving the read position; for a pipe or text in memory, the block's.
    size_t LineBound() const;
    // The rest of a regular file cut into stretches of about partBytes, when it holds two or
    // more: their starts in order and the rest's end (the file's size when it was opened) last.
    // Empty for a shorter rest, a pipe or text in memory. Nothing is read.
    std::vector<off_t> StretchStarts(size_t partBytes) const;
    // The lines of stretch k of StretchStarts, read whole into memory by position, independently
    // of this reader and of the other stretches (each from its own thread) while this reader
    // lives: every line that starts behind the stretch's first byte and no later than its end
    // (from its first byte on for stretch 0). The stretches' lines together are the rest's lines.
    TextFileReader StretchReader(const std::vector<off_t> &starts, size_t k) const;
    // The lines from the next one to the end of the block, Ctrl+Z aside: all of a stretch's.
    size_t LineCount() const;
    // At Eof: whether the reader stopped before the end of its stretch, at a Ctrl+Z starting a
    // line or because the file had become shorter.
    bool StoppedEarly() const { return m_pos < m_filled || m_endedShort; }

    // For readers with other line rules: back to the first byte (the file is read again unless
    // the block still holds its start), then the raw bytes block by block, empty at the end. A
    // block is valid until the next call.
    void Rewind();
    std::string_view ReadBlock();

    // The size bytes at the file's offset, without moving the read position: from the block when
    // it holds them, else read by position. False when the file (at its size when it was opened)
    // or the text ends before them, or they cannot be read.
    bool ReadAt(off_t offset, char *into, size_t size) const;

private:
    TextFileReader() = default;
    off_t RestOffset() const;
    bool ReadPlainLine(std::string_view &line);
    size_t FindLineFeed();
    void ReadMore();
    std::string_view WithoutCarriageReturns(std::string_view line);

    std::string m_fileName;
    std::string m_buffer;
    int m_fd = -1; // its own: a stretch reader reads from memory only
    // The file's size when it was opened; -1 when it is no regular file.
    off_t m_regularFileBytes = -1;
    off_t m_readOffset = 0;    // the file's offset where the next read starts
    off_t m_blockOffset = 0;   // the file offset of the block's first byte
    bool m_endedShort = false; // the file ended before the stretch's end
    bool m_exhausted = true;   // nothing left to read behind the block
    size_t m_pos = 0;          // start of the next line in m_buffer
    size_t m_filled = 0;       // bytes of m_buffer holding file content
    std::string m_scratch;
};
