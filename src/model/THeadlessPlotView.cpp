/*
 * Keeps legend entries in call order without their third argument, and passes zoom requests on
 * only if a callback was given, since calling an empty std::function throws.
 */
#include "THeadlessPlotView.h"

#include <utility>

THeadlessPlotView::THeadlessPlotView(ZoomRequest onZoom) : m_onZoom(std::move(onZoom)) {}

void THeadlessPlotView::SetImageSize(int width, int height)
{
    m_bitmap.SetSize(width, height);
}

void THeadlessPlotView::AddLegendEntry(TColor color, const std::string &name, const std::string &)
{
    m_legend.push_back({color, name});
}

void THeadlessPlotView::RequestZoom(int percent)
{
    if (m_onZoom)
        m_onZoom(percent);
}
