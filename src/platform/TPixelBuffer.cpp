#include "TPixelBuffer.h"

#include <algorithm>

void TPixelBuffer::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == FWidth && height == FHeight)
        return;
    FPixels.assign(static_cast<std::size_t>(width) * height, PixelOf(clWhite));
    FWidth = width;
    FHeight = height;
}

TColor TPixelBuffer::Pixel(int x, int y) const
{
    return ColorOf(FPixels[static_cast<std::size_t>(y) * FWidth + x]);
}
