/*
 * Allocates the picture in white when its size changes and reads single pixels back as colours.
 */
#include "TPixelBuffer.h"

#include <algorithm>

void TPixelBuffer::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == m_width && height == m_height)
        return;
    // The cast keeps the product from overflowing int.
    m_pixels.assign(static_cast<std::size_t>(width) * height, PixelOf(clWhite));
    m_width = width;
    m_height = height;
}

TColor TPixelBuffer::Pixel(int x, int y) const
{
    return ColorOf(m_pixels[static_cast<std::size_t>(y) * m_width + x]);
}
