#include "TPlotSession.h"

#include "THeadlessPlotView.h"
#include "TPlotRenderer.h"
#include "TXasObjList.h"

#include "platform/Exceptions.h"
#include "platform/TBitmap.h"

#include <algorithm>
#include <cmath>
#include <optional>

TPlotSession::TPlotSession(TXasObjList &spectra)
    : m_spectra(spectra), m_plotViewFactory([](ZoomRequest onZoom) {
          return std::make_unique<THeadlessPlotView>(std::move(onZoom));
      })
{
}

TPlotSession::~TPlotSession() = default;

// "Plotten" fits and computes every spectrum afresh; a zoom reuses the values that are current.
void TPlotSession::Plot()
{
    for (TXasObject *xas : m_spectra.Spectra())
        xas->DiscardValues();
    Render();
}

void TPlotSession::Render()
{
    TPlotRenderer::FitSpectra(m_spectra, m_plotState.Series);
    std::vector<TPlotRenderer::Drawn> drawn = TPlotRenderer::DrawnOf(m_spectra);
    KeepShownPicture(drawn);
    TPlotRenderer(std::move(drawn), m_plotState, [this]() -> IPlotView & {
        return PlotView();
    }).Render();
}

void TPlotSession::KeepShownPicture(const std::vector<TPlotRenderer::Drawn> &drawn)
{
    TShownPicture shown{{}, m_plotState};
    for (const TPlotRenderer::Drawn &spectrum : drawn)
        shown.spectra.emplace_back(spectrum.ListIndex, spectrum.Xas->Copy());
    m_shown = std::move(shown);
}

// The command that changed the list succeeded; a plot that now fails is only hidden, and
// "Plotten" tells why.
void TPlotSession::RefreshShownPlot()
{
    // A picture no one sees keeps no copies of spectra gone from the list.
    if (!m_plotForm || !m_plotForm->IsShown()) {
        m_shown.reset();
        return;
    }
    try {
        Plot();
    } catch (const EOndulisError &) {
        m_plotForm->Hide();
        m_shown.reset();
    }
}

void TPlotSession::Zoom(int percent)
{
    percent = std::clamp(percent, PlotSize::MinZoomPercent, PlotSize::MaxZoomPercent);
    m_plotState.PlotWidth =
        static_cast<int>(std::nearbyint(percent * PlotSize::FullWidth / 100.0L));
    m_plotState.PlotHeight =
        static_cast<int>(std::nearbyint(percent * PlotSize::FullHeight / 100.0L));
    Render();
}

// Copies of the shown copies are drawn, so that the values they compute go with them.
void TPlotSession::PaintPlot(ICanvas &canvas)
{
    if (!m_shown) {
        TPlotState state = m_plotState;
        TPlotRenderer::FitSpectra(m_spectra, state.Series);
        TPlotRenderer(TPlotRenderer::DrawnOf(m_spectra), state, {}).RenderInto(canvas);
        return;
    }
    std::vector<std::unique_ptr<TXasObject>> copies;
    std::vector<TPlotRenderer::Drawn> drawn;
    for (const auto &[listIndex, xas] : m_shown->spectra) {
        copies.push_back(xas->Copy());
        drawn.push_back({listIndex, copies.back().get()});
    }
    TPlotState state = m_shown->state;
    TPlotRenderer(std::move(drawn), state, {}).RenderInto(canvas);
}

void TPlotSession::ShowMarker(long double energy)
{
    if (m_plotState.MarkerVisible)
        DrawMarker();
    m_plotState.MarkerEnergy = energy;
    DrawMarker();
    m_plotState.MarkerVisible = true;
}

void TPlotSession::HideMarker()
{
    if (!m_plotState.MarkerVisible)
        return;
    DrawMarker();
    m_plotState.MarkerVisible = false;
}

// The marker stands on the column of an energy tick, in the transform of the last render. A
// column far off the picture is not drawn.
void TPlotSession::DrawMarker()
{
    if (!m_plotForm)
        return;
    const std::optional<int> column =
        m_plotState.Transform().CanvasColumn(m_plotState.MarkerEnergy);
    if (!column)
        return;
    const int x = *column;
    TBitmap &image = m_plotForm->Bitmap();
    TCanvas &canvas = image.Canvas();
    canvas.Pen = TPen{clNavy, psSolid, pmNotXor};
    canvas.MoveTo(x, 1);
    canvas.LineTo(x, image.Height() - 1);
    canvas.Pen.Mode = pmCopy;
    m_plotForm->PictureChanged();
}

void TPlotSession::SetPlotViewFactory(PlotViewFactory factory)
{
    m_plotViewFactory = std::move(factory);
}

IPlotView &TPlotSession::PlotView()
{
    if (!m_plotForm) {
        m_plotForm = m_plotViewFactory([this](int percent) { Zoom(percent); });
        m_plotForm->SetPainter([this](ICanvas &canvas) { PaintPlot(canvas); });
    }
    return *m_plotForm;
}
