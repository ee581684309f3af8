#include "PngFormat.h"

#include "TBitmap.h"

#include <png.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace PngFormat {
namespace {

constexpr std::size_t MaxPaletteSize = 256;
constexpr std::uint32_t DotsPerMeter = 3780; // 96 dots per inch, as in the bitmap files
constexpr int CompressionLevel = 6;

// What libpng is given: the rows in the file's pixel format and the palette, if any.
struct EncodedRows
{
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    std::vector<png_color> palette;
    std::size_t rowSize = 0;
    std::vector<png_byte> bytes; // rowSize bytes a row, from the top
};

png_color PaletteEntry(TPixel pixel)
{
    return {static_cast<png_byte>(pixel >> 16 & 0xFF), static_cast<png_byte>(pixel >> 8 & 0xFF),
            static_cast<png_byte>(pixel & 0xFF)};
}

// The palette index of every pixel, the colours numbered in the order they first appear; false
// when there are more than 256 colours.
bool IndexPixels(const TBitmap &bitmap, std::vector<png_color> &palette,
                 std::vector<std::uint8_t> &indices)
{
    std::unordered_map<TPixel, std::uint8_t> indexOf;
    const std::size_t count = static_cast<std::size_t>(bitmap.Width()) * bitmap.Height();
    indices.resize(count);
    TPixel last = 0;
    std::uint8_t lastIndex = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const TPixel pixel = bitmap.Bits()[i];
        if (i == 0 || pixel != last) {
            const auto [found, added] =
                indexOf.try_emplace(pixel, static_cast<std::uint8_t>(indexOf.size()));
            if (added && indexOf.size() > MaxPaletteSize)
                return false;
            if (added)
                palette.push_back(PaletteEntry(pixel));
            last = pixel;
            lastIndex = found->second;
        }
        indices[i] = lastIndex;
    }
    return true;
}

int BitDepthFor(std::size_t colours)
{
    return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
}

// Indices packed into bytes, the first pixel in the highest bits.
EncodedRows PaletteRows(const TBitmap &bitmap, std::vector<png_color> palette,
                        const std::vector<std::uint8_t> &indices)
{
    EncodedRows rows;
    rows.colorType = PNG_COLOR_TYPE_PALETTE;
    rows.bitDepth = BitDepthFor(palette.size());
    rows.palette = std::move(palette);
    const std::size_t width = static_cast<std::size_t>(bitmap.Width());
    rows.rowSize = (width * rows.bitDepth + 7) / 8;
    rows.bytes.assign(rows.rowSize * bitmap.Height(), 0);
    for (int y = 0; y < bitmap.Height(); ++y) {
        png_byte *row = rows.bytes.data() + y * rows.rowSize;
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t bit = x * rows.bitDepth;
            row[bit / 8] |=
                static_cast<png_byte>(indices[y * width + x] << (8 - rows.bitDepth - bit % 8));
        }
    }
    return rows;
}

EncodedRows RgbRows(const TBitmap &bitmap)
{
    EncodedRows rows;
    rows.rowSize = static_cast<std::size_t>(bitmap.Width()) * 3;
    rows.bytes.reserve(rows.rowSize * bitmap.Height());
    const std::size_t count = static_cast<std::size_t>(bitmap.Width()) * bitmap.Height();
    for (std::size_t i = 0; i < count; ++i) {
        const png_color rgb = PaletteEntry(bitmap.Bits()[i]);
        rows.bytes.insert(rows.bytes.end(), {rgb.red, rgb.green, rgb.blue});
    }
    return rows;
}

EncodedRows RowsOf(const TBitmap &bitmap)
{
    std::vector<png_color> palette;
    std::vector<std::uint8_t> indices;
    if (IndexPixels(bitmap, palette, indices))
        return PaletteRows(bitmap, std::move(palette), indices);
    return RgbRows(bitmap);
}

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

bool Compress(png_structp png, png_infop info, const TBitmap &bitmap, const EncodedRows &rows,
              std::string &out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()),
                 static_cast<png_uint_32>(bitmap.Height()), rows.bitDepth, rows.colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (rows.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, rows.palette.data(), static_cast<int>(rows.palette.size()));
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE); // filters do not pay on indices
    }
    png_set_pHYs(png, info, DotsPerMeter, DotsPerMeter, PNG_RESOLUTION_METER);
    png_set_compression_level(png, CompressionLevel);
    png_write_info(png, info);
    for (int y = 0; y < bitmap.Height(); ++y)
        png_write_row(png, rows.bytes.data() + y * rows.rowSize);
    png_write_end(png, info);
    return true;
}

} // namespace

std::optional<std::string> Encode(const TBitmap &bitmap)
{
    const EncodedRows rows = RowsOf(bitmap);
    std::string out;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBack, IgnoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool encoded = info && Compress(png, info, bitmap, rows, out);
    png_destroy_write_struct(&png, &info);
    if (!encoded)
        return std::nullopt;
    return out;
}

} // namespace PngFormat
