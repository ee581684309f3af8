#pragma once

#include "IPlotView.h"

#include "platform/TBitmap.h"

#include <string>
#include <vector>

// A plot view without a window: keeps the picture, the legend, the read-out and whether it was
// shown, for the command-line tool and the tests.
class THeadlessPlotView : public IPlotView
{
public:
    struct LegendEntry
    {
        TColor Color;
        std::string Name;
        bool operator==(const LegendEntry &) const = default;
    };

    explicit THeadlessPlotView(ZoomRequest onZoom = {});

    TBitmap &Bitmap() override { return m_bitmap; }
    void SetImageSize(int width, int height) override;
    void PictureChanged() override {}
    void ClearLegend() override { m_legend.clear(); }
    void AddLegendEntry(TColor color, const std::string &name,
                        const std::string &fileName) override;
    void SetReadOut(const TPlotTransform &transform) override { m_readOut = transform; }
    void ShowAndRaise() override { m_visible = true; }
    bool IsShown() const override { return m_visible; }
    void Hide() override { m_visible = false; }
    // Vector copies are asked of the plot session (PaintPlot) directly.
    void SetPainter(PlotPainter) override {}

    const std::vector<LegendEntry> &Legend() const { return m_legend; }
    const TPlotTransform &ReadOut() const { return m_readOut; }
    bool Visible() const { return m_visible; }
    // Asks for another zoom percentage as the window's zoom control would.
    void RequestZoom(int percent);

private:
    ZoomRequest m_onZoom;
    TBitmap m_bitmap;
    std::vector<LegendEntry> m_legend;
    TPlotTransform m_readOut;
    bool m_visible = false;
};
