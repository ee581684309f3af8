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

    // A stretch of the rest of a file that starts at a line start and ends after a line feed
    // (or at the end of the file), and the number of lines of the rest before it.
    struct Part
    {
        off_t Begin;
        off_t End;
        size_t FirstLine;
    };
    struct Rest
    {
        // Upper bound of the lines still to come (for reserving storage).
        size_t LineBound;
        std::vector<Part> Parts;
    };
    // Counts ahead through the rest of a regular file without moving the read position (in
    // stretches of partBytes, on several threads) and, when it holds two stretches or more, cuts it
    // at line starts into Parts of about partBytes, whose lines together are the rest's lines. No
    // parts for a shorter rest, a pipe or text in memory.
    Rest SplitRest(size_t partBytes) const;
    // Reads the lines of one part of this reader's file by the same rules, independently of this
    // reader and of other parts (each from its own thread), while this reader lives.
    TextFileReader PartReader(const Part &part) const;
    // At Eof: whether the reader stopped before the end of its part, at a Ctrl+Z starting a line
    // or because the file had become shorter.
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
    size_t m_blockSize = DefaultBlockSize;
    std::string m_buffer;
    int m_fd = -1;
    bool m_ownsFd = true;
    // The file's size when it was opened; -1 when it is no regular file.
    off_t m_regularFileBytes = -1;
    off_t m_partEnd = -1;      // a part's reader reads by position up to here
    off_t m_readOffset = 0;    // where the next read starts: the file's offset, or in a part
    off_t m_blockOffset = 0;   // the file offset of the block's first byte
    bool m_endedShort = false; // the file ended before the part's end
    bool m_exhausted = true;   // nothing left to read behind the block
    size_t m_pos = 0;          // start of the next line in m_buffer
    size_t m_filled = 0;       // bytes of m_buffer holding file content
    std::string m_scratch;
};
