/*
 * Encodes a pixel buffer as an uncompressed 24-bit bitmap and streams it into an AtomicFile. Write
 * sends the 54 header bytes first and then one padded row at a time, reusing a single row buffer.
 * RowSize feeds both the sizes in the headers and that buffer, so the two agree. Committing the
 * file is left to the caller.
 */
#include "BmpFormat.h"

#include "AtomicFile.h"
#include "TPixelBuffer.h"

#include <cstdint>
#include <string>

namespace BmpFormat {
namespace {

constexpr std::uint32_t FileHeaderSize = 14;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t DotsPerMeter = 3780; // 96 dots per inch

// Shifts out the lowest byte first, so the result does not depend on the host's byte order: 3780
// (0x0EC4) in 4 bytes becomes C4 0E 00 00.
void AppendLittleEndian(std::string &bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// Rounds the 3 bytes a pixel up to the next multiple of 4: width 5 gives 15, then 18 / 4 * 4 = 16;
// width 4 gives 12 and stays 12.
std::uint32_t RowSize(const TPixelBuffer &bitmap)
{
    return (static_cast<std::uint32_t>(bitmap.Width()) * 3 + 3) / 4 * 4;
}

// BITMAPFILEHEADER and BITMAPINFOHEADER.
std::string Headers(const TPixelBuffer &bitmap)
{
    const std::uint32_t imageSize = RowSize(bitmap) * static_cast<std::uint32_t>(bitmap.Height());
    std::string bytes = "BM";
    AppendLittleEndian(bytes, FileHeaderSize + InfoHeaderSize + imageSize, 4);
    AppendLittleEndian(bytes, 0, 4); // reserved
    AppendLittleEndian(bytes, FileHeaderSize + InfoHeaderSize, 4);
    AppendLittleEndian(bytes, InfoHeaderSize, 4);
    AppendLittleEndian(bytes, static_cast<std::uint32_t>(bitmap.Width()), 4);
    // The positive height declares the bottom-up order, so it must match the descending loop in
    // Write.
    AppendLittleEndian(bytes, static_cast<std::uint32_t>(bitmap.Height()), 4); // bottom-up
    AppendLittleEndian(bytes, 1, 2);                                           // planes
    AppendLittleEndian(bytes, 24, 2);                                          // bits a pixel
    AppendLittleEndian(bytes, 0, 4);                                           // no compression
    AppendLittleEndian(bytes, imageSize, 4);
    AppendLittleEndian(bytes, DotsPerMeter, 4);
    AppendLittleEndian(bytes, DotsPerMeter, 4);
    AppendLittleEndian(bytes, 0, 4); // colours used: no palette
    AppendLittleEndian(bytes, 0, 4); // important colours: all
    return bytes;
}

} // namespace

void Write(const TPixelBuffer &bitmap, AtomicFile &file)
{
    file.Write(Headers(bitmap));
    // The loop sets only the first 3 * Width bytes, so the padding stays zero in every row.
    std::string row(RowSize(bitmap), '\0');
    for (int y = bitmap.Height() - 1; y >= 0; --y) {
        const TPixel *pixels = bitmap.Bits() + static_cast<std::size_t>(y) * bitmap.Width();
        for (int x = 0; x < bitmap.Width(); ++x) {
            row[3 * x] = static_cast<char>(pixels[x] & 0xFF);           // blue
            row[3 * x + 1] = static_cast<char>(pixels[x] >> 8 & 0xFF);  // green
            row[3 * x + 2] = static_cast<char>(pixels[x] >> 16 & 0xFF); // red
        }
        file.Write(row);
    }
}

} // namespace BmpFormat
