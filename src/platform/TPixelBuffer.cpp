#include "TPixelBuffer.h"

#include "ParallelTasks.h"

#include <algorithm>

void TPixelBuffer::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == m_width && height == m_height)
        return;
    // A large picture's first writing takes its pages from the system, so it is spread over the
    // cores: on a virtual machine a fresh page can cost more than the writing itself.
    const std::size_t count = static_cast<std::size_t>(width) * height;
    m_pixels = LargeArray<TPixel>(count);
    ParallelTasks::ForEachStretch(count, [this](std::size_t first, std::size_t last) {
        std::fill(m_pixels.begin() + first, m_pixels.begin() + last, PixelOf(clWhite));
    });
    m_width = width;
    m_height = height;
}

TColor TPixelBuffer::Pixel(int x, int y) const
{
    return ColorOf(m_pixels[static_cast<std::size_t>(y) * m_width + x]);
}
