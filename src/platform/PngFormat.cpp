#include "PngFormat.h"

#include "TPixelBuffer.h"
#include "ZlibStrips.h"

#include <png.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace PngFormat {
namespace {

constexpr std::size_t MaxPaletteSize = 256;
constexpr std::uint32_t DotsPerMeter = 3780; // 96 dots per inch, as in the bitmap files
constexpr int CompressionLevel = 6;

png_color PaletteEntry(TPixel pixel)
{
    return {static_cast<png_byte>(pixel >> 16 & 0xFF), static_cast<png_byte>(pixel >> 8 & 0xFF),
            static_cast<png_byte>(pixel & 0xFF)};
}

// Where the run of pixels equal to value that starts at p ends. A plot is mostly long runs of
// its background, so four pixels are compared at a time.
const TPixel *RunEnd(const TPixel *p, const TPixel *end, TPixel value)
{
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(static_cast<int>(value));
    for (; end - p >= 4; p += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(four, wanted)) != 0xFFFF)
            break;
    }
#endif
    while (p < end && *p == value)
        ++p;
    return p;
}

// The colours of a picture numbered in the order they first appear, up to 256 of them. A pixel
// always has its alpha byte set, so 0 marks a free slot of the table.
class Palette
{
public:
    // Adds the pixel's colour unless it is known; false when that makes more than 256 colours.
    bool Add(TPixel pixel)
    {
        Slot &slot = Find(pixel);
        if (slot.pixel == pixel)
            return true;
        if (m_colours.size() == MaxPaletteSize)
            return false;
        slot = {pixel, static_cast<std::uint8_t>(m_colours.size())};
        m_colours.push_back(PaletteEntry(pixel));
        return true;
    }
    // The number of a colour that was added.
    std::uint8_t IndexOf(TPixel pixel) const { return Find(pixel).index; }
    const std::vector<png_color> &Colours() const { return m_colours; }

private:
    struct Slot
    {
        TPixel pixel = 0;
        std::uint8_t index = 0;
    };
    static constexpr std::size_t SlotCount = 2 * MaxPaletteSize;

    // The pixel's slot, or the free slot where it belongs.
    Slot &Find(TPixel pixel) { return m_slots[SlotOf(pixel)]; }
    const Slot &Find(TPixel pixel) const { return m_slots[SlotOf(pixel)]; }
    std::size_t SlotOf(TPixel pixel) const
    {
        std::size_t s = (pixel * 0x9E3779B1u) >> 23;
        while (m_slots[s].pixel != 0 && m_slots[s].pixel != pixel)
            s = (s + 1) % SlotCount;
        return s;
    }

    std::array<Slot, SlotCount> m_slots{};
    std::vector<png_color> m_colours;
};

// False when the picture has more than 256 colours.
bool CollectPalette(const TPixelBuffer &bitmap, Palette &palette)
{
    const TPixel *p = bitmap.Bits();
    const TPixel *const end = p + static_cast<std::size_t>(bitmap.Width()) * bitmap.Height();
    for (; p < end; p = RunEnd(p, end, *p))
        if (!palette.Add(*p))
            return false;
    return true;
}

int BitDepthFor(std::size_t colours)
{
    return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
}

// One row in the file's pixel format: palette indices packed to the bit depth (the first pixel
// in the highest bits of its byte, as PNG has it), or red, green and blue bytes. A run of one
// index fills whole bytes at once.
class RowWriter
{
public:
    RowWriter(const TPixelBuffer &bitmap, const Palette *palette)
        : m_bitmap(bitmap), m_palette(palette),
          m_bitDepth(palette ? BitDepthFor(palette->Colours().size()) : 8),
          m_rowBytes(palette ? (static_cast<std::size_t>(bitmap.Width()) * m_bitDepth + 7) / 8
                             : static_cast<std::size_t>(bitmap.Width()) * 3)
    {
    }
    int BitDepth() const { return m_bitDepth; }
    std::size_t RowBytes() const { return m_rowBytes; }
    // Row y into out, RowBytes() of them; several threads may write rows at once.
    void Write(int y, png_byte *out) const
    {
        const TPixel *const begin =
            m_bitmap.Bits() + static_cast<std::size_t>(y) * m_bitmap.Width();
        const TPixel *const end = begin + m_bitmap.Width();
        if (m_palette) {
            std::memset(out, 0, m_rowBytes);
            for (const TPixel *p = begin; p < end;) {
                const TPixel *const run = RunEnd(p, end, *p);
                PutRun(out, static_cast<std::size_t>(p - begin), static_cast<std::size_t>(run - p),
                       m_palette->IndexOf(*p));
                p = run;
            }
        } else {
            for (const TPixel *p = begin; p < end; ++p, out += 3) {
                const png_color rgb = PaletteEntry(*p);
                out[0] = rgb.red;
                out[1] = rgb.green;
                out[2] = rgb.blue;
            }
        }
    }

private:
    // Pixels first … first + count − 1 of the row get the index; the row starts as zeros.
    void PutRun(png_byte *row, std::size_t first, std::size_t count, std::uint8_t index) const
    {
        const std::size_t perByte = 8 / static_cast<std::size_t>(m_bitDepth);
        std::size_t x = first;
        const std::size_t end = first + count;
        for (; x < end && x % perByte != 0; ++x)
            PutPixel(row, x, index);
        if (const std::size_t wholeBytes = (end - x) / perByte; wholeBytes > 0) {
            std::memset(row + x / perByte, RepeatedIndex(index), wholeBytes);
            x += wholeBytes * perByte;
        }
        for (; x < end; ++x)
            PutPixel(row, x, index);
    }
    void PutPixel(png_byte *row, std::size_t x, std::uint8_t index) const
    {
        const std::size_t perByte = 8 / static_cast<std::size_t>(m_bitDepth);
        const unsigned shift =
            static_cast<unsigned>(8 - m_bitDepth * static_cast<int>(x % perByte + 1));
        row[x / perByte] = static_cast<png_byte>(row[x / perByte] | index << shift);
    }
    // A byte of pixels all of that index.
    std::uint8_t RepeatedIndex(std::uint8_t index) const
    {
        std::uint8_t byte = 0;
        for (int bits = 0; bits < 8; bits += m_bitDepth)
            byte = static_cast<std::uint8_t>(byte << m_bitDepth | index);
        return byte;
    }

    const TPixelBuffer &m_bitmap;
    const Palette *m_palette;
    int m_bitDepth;
    std::size_t m_rowBytes;
};

// libpng reports errors by a long jump back into Compress; nothing that needs a destructor may
// live in the frames it skips, so the C++ side of each callback ends before the jump.
void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    bool appended = true;
    try {
        static_cast<std::string *>(png_get_io_ptr(png))
            ->append(reinterpret_cast<const char *>(data), length);
    } catch (...) {
        appended = false;
    }
    if (!appended)
        png_error(png, "out of memory");
}

void NoFlush(png_structp) {}

[[noreturn]] void JumpBack(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// A palette picture's rows, each its filter byte and its indices, as one zlib stream. Filters do
// not pay on indices.
std::optional<std::string> IndexedImageData(const TPixelBuffer &bitmap, const RowWriter &rows)
{
    return ZlibStrips::Compress(static_cast<std::size_t>(bitmap.Height()), 1 + rows.RowBytes(),
                                CompressionLevel, [&rows](std::size_t y, unsigned char *out) {
                                    out[0] = PNG_FILTER_VALUE_NONE;
                                    rows.Write(static_cast<int>(y), out + 1);
                                });
}

// A palette picture's image data comes compressed already (IndexedImageData) and is written as
// one IDAT chunk; an RGB picture's rows go through libpng, which filters and compresses them.
bool Compress(png_structp png, png_infop info, const TPixelBuffer &bitmap, const Palette *palette,
              const RowWriter &rows, const std::string *imageData, std::string &out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()),
                 static_cast<png_uint_32>(bitmap.Height()), rows.BitDepth(),
                 palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette) {
        png_set_PLTE(png, info, palette->Colours().data(),
                     static_cast<int>(palette->Colours().size()));
    }
    png_set_pHYs(png, info, DotsPerMeter, DotsPerMeter, PNG_RESOLUTION_METER);
    png_set_compression_level(png, CompressionLevel);
    png_write_info(png, info);
    if (imageData) {
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"),
                        reinterpret_cast<png_const_bytep>(imageData->data()), imageData->size());
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
        return true;
    }
    std::vector<png_byte> row(rows.RowBytes());
    for (int y = 0; y < bitmap.Height(); ++y) {
        rows.Write(y, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    return true;
}

} // namespace

std::optional<std::string> Encode(const TPixelBuffer &bitmap)
{
    Palette palette;
    const bool indexed = CollectPalette(bitmap, palette);
    const RowWriter rows(bitmap, indexed ? &palette : nullptr);
    std::optional<std::string> imageData;
    if (indexed && !(imageData = IndexedImageData(bitmap, rows)))
        return std::nullopt;
    std::string out;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBack, IgnoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool encoded = info && Compress(png, info, bitmap, indexed ? &palette : nullptr, rows,
                                          imageData ? &*imageData : nullptr, out);
    png_destroy_write_struct(&png, &info);
    if (!encoded)
        return std::nullopt;
    return out;
}

} // namespace PngFormat
