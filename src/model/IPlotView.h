#pragma once

#include "TPlotTransform.h"

#include "platform/TColor.h"

#include <functional>
#include <memory>
#include <string>

class ICanvas;
class TBitmap;

// Paints the plot as a render would paint it now into a canvas of the picture's size, without
// the range marker: the way to a vector copy of the picture.
using PlotPainter = std::function<void(ICanvas &canvas)>;

// What the renderer and the range marker need of the window that shows the plot: its picture,
// its legend, its mouse read-out and showing it. The desktop window implements it; a headless
// view stands in for it in the command-line tool and the tests.
class IPlotView
{
public:
    virtual ~IPlotView() = default;

    // The picture; it always has the size of the image control.
    virtual TBitmap &Bitmap() = 0;
    // Sets the image control to width × height, then its bitmap to the control's size.
    virtual void SetImageSize(int width, int height) = 0;
    // The picture was drawn into; a window shows it again.
    virtual void PictureChanged() = 0;

    virtual void ClearLegend() = 0;
    // Appends one legend entry: a swatch of the curve's colour and the file name, with the
    // measurement file as the spectrum holds it for a window to show on demand.
    virtual void AddLegendEntry(TColor color, const std::string &name,
                                const std::string &fileName) = 0;

    // The transform of the last successful render, which the mouse read-out inverts.
    virtual void SetReadOut(const TPlotTransform &transform) = 0;

    // Shows the window and brings it to the front.
    virtual void ShowAndRaise() = 0;
    virtual bool IsShown() const = 0;
    virtual void Hide() = 0;

    // Given once by the plot session that owns the view, for saving the picture as vectors.
    virtual void SetPainter(PlotPainter painter) = 0;
};

// Asks for the plot at another zoom percentage, as the window's zoom control does.
using ZoomRequest = std::function<void(int percent)>;

// Makes the plot view when the first render needs it. The view calls onZoom when the user asks
// for another zoom. The plot session that asked owns the view from then on and keeps it for its
// lifetime.
using PlotViewFactory = std::function<std::unique_ptr<IPlotView>(ZoomRequest onZoom)>;
