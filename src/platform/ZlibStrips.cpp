/*
 * Compresses rows into a single zlib stream by cutting them into strips, deflating the strips as
 * parallel tasks and joining the results. Each task writes to its own Strip and has its own
 * deflate state, so the tasks share nothing they change. When all have run, one thread writes the
 * header, appends the strips in row order and closes with the combined checksum.
 */
#include "ZlibStrips.h"

#include "ParallelTasks.h"

#include <algorithm>
#include <vector>
#include <zlib.h>

namespace {

// Raw bytes a strip holds at least: enough that cutting the stream costs a few bytes.
constexpr std::size_t kStripBytes = std::size_t{1} << 18;

struct Strip
{
    std::string deflated;
    uLong adler = 1; // adler32 of no bytes
    std::size_t rawBytes = 0;
    bool failed = false;
};

// Feeds one input to deflate and drains the output through a small chunk. A chunk filled to the
// brim may mean that zlib holds more, so the loop goes on until a call leaves room in it and the
// input is used up.
bool Deflate(z_stream &z, const unsigned char *in, std::size_t size, int flush, std::string &out)
{
    z.next_in = const_cast<Bytef *>(in);
    z.avail_in = static_cast<uInt>(size);
    do {
        unsigned char chunk[1 << 14];
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        const int status = deflate(&z, flush);
        if (status == Z_STREAM_ERROR)
            return false;
        out.append(reinterpret_cast<const char *>(chunk), sizeof chunk - z.avail_out);
    } while (z.avail_out == 0 || z.avail_in > 0);
    return true;
}

// Rows first … last − 1 as raw deflate blocks; the last strip ends the stream.
void CompressStrip(std::size_t first, std::size_t last, bool final, std::size_t rowBytes, int level,
                   const ZlibStrips::RowSource &row, Strip &strip)
{
    z_stream z{};
    // Negative window bits give raw deflate data without a zlib header or trailer, which is what
    // lets the strips be joined behind a single header.
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        strip.failed = true;
        return;
    }
    try {
        std::vector<unsigned char> bytes(rowBytes);
        for (std::size_t r = first; r < last && !strip.failed; ++r) {
            row(r, bytes.data());
            strip.adler = adler32(strip.adler, bytes.data(), static_cast<uInt>(rowBytes));
            strip.failed = !Deflate(z, bytes.data(), rowBytes, Z_NO_FLUSH, strip.deflated);
        }
        // A sync flush ends the strip on a byte boundary without marking the stream's last block,
        // so the next strip can follow directly; finishing any but the last strip would end the
        // stream there.
        strip.failed = strip.failed ||
                       !Deflate(z, nullptr, 0, final ? Z_FINISH : Z_SYNC_FLUSH, strip.deflated);
    } catch (...) {
        // An exception from the row source becomes a failed strip too, so deflateEnd below still
        // runs.
        strip.failed = true;
    }
    strip.rawBytes = (last - first) * rowBytes;
    deflateEnd(&z);
}

// Deflate with a 32 KiB window, and the level's class (0 to 3), checked by the header's sum.
std::string Header(int level)
{
    const unsigned method = 0x78;
    const unsigned levelClass = level < 0    ? 2
                                : level <= 1 ? 0
                                : level <= 5 ? 1
                                : level == 6 ? 2
                                             : 3;
    unsigned flags = levelClass << 6;
    // The two header bytes, read as a big-endian number, must be a multiple of 31. Level 6 gives
    // class 2 and flags 128: 30720 + 128 leaves 3, so 28 is added and the bytes are 78 9C.
    flags += 31 - (method * 256 + flags) % 31;
    return {static_cast<char>(method), static_cast<char>(flags)};
}

void AppendBigEndian(std::string &out, uLong value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(value >> shift & 0xFF));
}

} // namespace

namespace ZlibStrips {

std::optional<std::string> Compress(std::size_t rows, std::size_t rowBytes, int level,
                                    const RowSource &row)
{
    // Rows of 1024 bytes go 256 to a strip, so 1000 rows make 4 strips, the last of 232 rows. A
    // row larger than a strip gets one of its own, and no rows at all still make one strip, which
    // then just ends the stream.
    const std::size_t rowsPerStrip =
        std::max<std::size_t>(1, kStripBytes / std::max<std::size_t>(1, rowBytes));
    const std::size_t stripCount =
        std::max<std::size_t>(1, (rows + rowsPerStrip - 1) / rowsPerStrip);
    std::vector<Strip> strips(stripCount);
    ParallelTasks::Run(stripCount, [&](std::size_t k) {
        const std::size_t first = k * rowsPerStrip;
        CompressStrip(first, std::min(rows, first + rowsPerStrip), k + 1 == stripCount, rowBytes,
                      level, row, strips[k]);
    });
    std::string stream = Header(level);
    uLong adler = 1;
    for (const Strip &strip : strips) {
        if (strip.failed)
            return std::nullopt;
        stream += strip.deflated;
        // Combining depends on order and on the length of the strip being added, hence rawBytes.
        adler = adler32_combine(adler, strip.adler, static_cast<z_off_t>(strip.rawBytes));
    }
    AppendBigEndian(stream, adler);
    return stream;
}

} // namespace ZlibStrips
