#pragma once

#include "LargeArray.h"
#include "TColor.h"

#include <cstdint>

// One pixel of a bitmap: 0xFFRRGGBB in a 32-bit word, the layout of QImage::Format_RGB32, so
// that a window can show the bitmap's own buffer without a copy.
using TPixel = std::uint32_t;

// The pixels of a raster picture of opaque 24-bit colours, row after row from the top: what the
// canvas draws into and the file formats write.
class TPixelBuffer
{
public:
    TPixelBuffer() = default;
    TPixelBuffer(int width, int height) { SetSize(width, height); }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // A new size gives a new, all-white picture: the old content is dropped, not cropped.
    // The same size keeps the picture. Negative sizes count as 0.
    void SetSize(int width, int height);

    // The colour at (x, y), which must lie inside the picture.
    TColor Pixel(int x, int y) const;

    // The rows of pixels from the top, BytesPerLine() apart; valid until the size changes.
    const TPixel *Bits() const { return m_pixels.data(); }
    TPixel *Bits() { return m_pixels.data(); }
    int BytesPerLine() const { return m_width * static_cast<int>(sizeof(TPixel)); }

    static constexpr TPixel PixelOf(TColor color)
    {
        return 0xFF000000u | (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
    }
    static constexpr TColor ColorOf(TPixel pixel)
    {
        return (pixel >> 16 & 0xFF) | (pixel & 0xFF00) | (pixel & 0xFF) << 16;
    }

private:
    int m_width = 0;
    int m_height = 0;
    // A 3000 × 2000 picture is 24 MB: whole large pages cost a fraction of 4 KiB ones.
    LargeArray<TPixel> m_pixels;
};
