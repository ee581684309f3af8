#pragma once

#include "LargeArray.h"
#include "TCanvas.h"
#include "TColor.h"

#include <cstdint>
#include <string>

// One pixel of a bitmap: 0xFFRRGGBB in a 32-bit word, the layout of QImage::Format_RGB32, so
// that a window can show the bitmap's own buffer without a copy.
using TPixel = std::uint32_t;

// A raster picture of opaque 24-bit colours with the canvas that draws into it. The bitmap owns
// its pixel buffer; the canvas refers to the bitmap, so a bitmap is neither copied nor moved.
class TBitmap
{
public:
    TBitmap();
    TBitmap(int width, int height);
    TBitmap(const TBitmap &) = delete;
    TBitmap &operator=(const TBitmap &) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // A new size gives a new, all-white picture: the old content is dropped, not cropped.
    // The same size keeps the picture. Negative sizes count as 0.
    void SetSize(int width, int height);

    // The colour at (x, y), which must lie inside the picture.
    TColor Pixel(int x, int y) const;
    TCanvas &Canvas() { return FCanvas; }

    // The rows of pixels from the top, BytesPerLine() apart; valid until the size changes.
    const TPixel *Bits() const { return FPixels.data(); }
    TPixel *Bits() { return FPixels.data(); }
    int BytesPerLine() const { return FWidth * static_cast<int>(sizeof(TPixel)); }

    static constexpr TPixel PixelOf(TColor color)
    {
        return 0xFF000000u | (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
    }
    static constexpr TColor ColorOf(TPixel pixel)
    {
        return (pixel >> 16 & 0xFF) | (pixel & 0xFF00) | (pixel & 0xFF) << 16;
    }

    // Writes the picture as an uncompressed 24-bit Windows bitmap whatever the extension of
    // the (UTF-8) file name. Raises EInOutError "Datei %s kann nicht erstellt werden. %s" with
    // the file name and the system's reason; a failure leaves an existing file as it was.
    void SaveToBmpFile(const std::string &fileName) const;
    // Writes the picture as PNG: with a palette when it has at most 256 colours, else as RGB.
    // Fails as SaveToBmpFile does.
    void SaveToPngFile(const std::string &fileName) const;

private:
    int FWidth = 0;
    int FHeight = 0;
    // A 3000 × 2000 picture is 24 MB: whole large pages cost a fraction of 4 KiB ones.
    LargeArray<TPixel> FPixels;
    TCanvas FCanvas;
};
