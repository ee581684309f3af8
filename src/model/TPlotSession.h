#pragma once

#include "IPlotView.h"
#include "TPlotState.h"

#include "TPlotRenderer.h"
#include "TXasObject.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class ICanvas;
class TXasObjList;

// The plot of a list of spectra as the user sees it: the plot state (picture size, the transform
// of the last render, the range marker), the plot view with its zoom, and the renders into it.
// The list is the one the session was made for; it must outlive the session.
class TPlotSession
{
public:
    explicit TPlotSession(TXasObjList &spectra);
    ~TPlotSession();
    TPlotSession(const TPlotSession &) = delete;
    TPlotSession &operator=(const TPlotSession &) = delete;

    // The plot state: picture size, the transform and ranges of the last render, the marker.
    const TPlotState &PlotState() const { return m_plotState; }

    // Draws the selected spectra into the plot view, creating the view on first use, and shows it.
    void Plot();
    // After spectra left the list: a shown plot view is drawn again from the spectra now in it,
    // or hidden when they cannot be drawn, so that it never shows a spectrum no longer there.
    void RefreshShownPlot();
    // Renders again at percent (held to 50 … 500) of 600 × 400. A spectrum whose stored values
    // belong to its present settings and coefficients (ValuesCurrent) draws them without
    // fitting or computing; the others are fitted and computed afresh.
    void Zoom(int percent);
    // Paints the picture the plot view shows into a canvas of its size, without the range
    // marker: the spectra as the last render drew them, whatever changed since. Before any
    // render, the plot at the present picture size as a zoom would render it now. The plot view,
    // the plot state and the spectra stay as they are.
    void PaintPlot(ICanvas &canvas);

    // The range marker: a vertical navy line at an energy, mixed into the picture so that drawing
    // it again restores every pixel.
    void ShowMarker(long double energy);
    void HideMarker();
    void DrawMarker();

    // What the next renders draw of each spectrum: its values or their derivative.
    void SetSeries(TSeries series) { m_plotState.Series = series; }

    // Makes the plot view at the first render; without one, the session makes a headless view.
    void SetPlotViewFactory(PlotViewFactory factory);
    // The plot view, owned by the session; null until the first render that finds a selection.
    IPlotView *PlotForm() const { return m_plotForm.get(); }

private:
    IPlotView &PlotView();
    // Draws the selected spectra, fitting and computing those whose values are not current.
    void Render();

    // Copies of the spectra the last render drew, as they were then (sharing their data), with
    // their list indices, and the state it drew them with.
    struct TShownPicture
    {
        std::vector<std::pair<int, std::unique_ptr<TXasObject>>> spectra;
        TPlotState state;
    };
    void KeepShownPicture(const std::vector<TPlotRenderer::Drawn> &drawn);

    TXasObjList &m_spectra;
    TPlotState m_plotState;
    std::optional<TShownPicture> m_shown;
    PlotViewFactory m_plotViewFactory;
    std::unique_ptr<IPlotView> m_plotForm;
};
