#pragma once

#include <algorithm>
#include <optional>

// The area a canvas's Rectangle(x1, y1, x2, y2) covers, as Windows draws it: corners in either
// order, columns Left .. Right - 1 and rows Top .. Bottom - 1, nothing without width or height.
// The raster and the vector canvas both draw by it.
struct TRectangleArea
{
    long long Left = 0;
    long long Top = 0;
    long long Right = 0;
    long long Bottom = 0;

    static std::optional<TRectangleArea> Of(int x1, int y1, int x2, int y2)
    {
        const TRectangleArea area{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
                                  std::max(y1, y2)};
        if (area.Left == area.Right || area.Top == area.Bottom)
            return std::nullopt;
        return area;
    }

    // With a clear pen the brush alone covers one column and one row less.
    TRectangleArea BrushWithoutPen() const { return {Left, Top, Right - 1, Bottom - 1}; }
};
