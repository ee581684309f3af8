#pragma once

#include <string>

// The plot's picture at 100 % and the zooms it takes: one rule for the plot session, the plot
// window, the command-line tool and the Python module.
namespace PlotSize {

constexpr int FullWidth = 600;
constexpr int FullHeight = 400;
constexpr int MinZoomPercent = 50;
constexpr int MaxZoomPercent = 500;

constexpr bool ZoomAllowed(int percent)
{
    return percent >= MinZoomPercent && percent <= MaxZoomPercent;
}

// "ganze Prozentzahl von 50 bis 500": the end of the message for a zoom out of range.
inline std::string ZoomRangeText()
{
    return "ganze Prozentzahl von " + std::to_string(MinZoomPercent) + " bis " +
           std::to_string(MaxZoomPercent);
}

} // namespace PlotSize
