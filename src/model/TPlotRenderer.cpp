#include "TPlotRenderer.h"

#include "IPlotView.h"
#include "TPlotAxes.h"
#include "TXasObjList.h"

#include "platform/Exceptions.h"
#include "platform/FloatMath.h"
#include "platform/TBitmap.h"

#include <algorithm>

using FloatMath::Divide;
using FloatMath::Finite;

namespace {

// The data span fills the picture but for this many pixels before it and after it, on both axes.
constexpr int LeadingMargin = 50;
constexpr int TrailingMargin = 10;

// Once MinValue has computed every value of a spectrum, its stored values are the current
// ones: MaxValue and the drawing read them instead of computing each value twice more.
class StoredValuesScope
{
public:
    explicit StoredValuesScope(TXasObject &xas) : m_xas(xas), m_previous(xas.UseCache)
    {
        xas.UseCache = true;
    }
    ~StoredValuesScope() { m_xas.UseCache = m_previous; }
    StoredValuesScope(const StoredValuesScope &) = delete;
    StoredValuesScope &operator=(const StoredValuesScope &) = delete;

private:
    TXasObject &m_xas;
    bool m_previous;
};

long double MaxValueFromStored(TXasObject &xas)
{
    StoredValuesScope stored(xas);
    return xas.MaxValue();
}

} // namespace

TPlotRenderer::TPlotRenderer(TXasObjList &list) : m_list(list) {}

void TPlotRenderer::Render()
{
    RunFits();
    CheckSelection();
    IPlotView &view = PrepareView();
    // A window shows what was drawn so far also when the render stops with an error.
    try {
        Paint(view);
    } catch (...) {
        view.PictureChanged();
        throw;
    }
    view.PictureChanged();
    view.ShowAndRaise();
}

// Values stored by the last render are reused only by a zoom, for the spectra whose settings
// have not changed since (UseCache); every other spectrum is fitted and computed afresh.
void TPlotRenderer::RunFits()
{
    for (int i = 0; i < m_list.Count(); ++i) {
        TXasObject &xas = m_list.Xas(i);
        if (!xas.Selected)
            continue;
        m_anySelected = true;
        if (!xas.HasPoints())
            continue;
        m_drawn.push_back(i);
        if (!xas.UseCache) {
            xas.RenderedSettings.reset();
            xas.UpdateFits();
        }
    }
}

void TPlotRenderer::CheckSelection() const
{
    if (!m_anySelected)
        throw EOndulisError("Es ist kein Eintrag zum Plotten ausgewählt.");
    if (m_drawn.empty())
        throw EOndulisError("Keiner der ausgewählten Einträge enthält Messwerte.");
}

IPlotView &TPlotRenderer::PrepareView()
{
    if (IPlotView *view = m_list.PlotForm()) {
        view->ClearLegend();
        return *view;
    }
    return m_list.CreatePlotForm();
}

void TPlotRenderer::Paint(IPlotView &view)
{
    view.SetImageSize(m_list.PlotWidth, m_list.PlotHeight);
    CollectRanges();
    ComputeScales();
    WidenRanges();
    TBitmap &image = view.Bitmap();
    PaintBackground(image.Canvas());
    TPlotAxes axes(image, m_list.PlotTransform(), m_list.PlotMaxEnergy, m_list.PlotMaxValue);
    axes.DrawEnergyAxis();
    axes.DrawValueAxis();
    DrawCurves(view);
    view.SetReadOut(m_list.PlotTransform());
    DrawOutline(image.Canvas());
    RememberSettings();
}

void TPlotRenderer::CollectRanges()
{
    TXasObject &first = m_list.Xas(m_drawn.front());
    m_list.PlotMinEnergy = first.MinEnergy();
    m_list.PlotMaxEnergy = first.MaxEnergy();
    m_list.PlotMinValue = first.MinValue();
    m_list.PlotMaxValue = MaxValueFromStored(first);
    for (auto index = m_drawn.begin() + 1; index != m_drawn.end(); ++index) {
        TXasObject &xas = m_list.Xas(*index);
        m_list.PlotMinEnergy = std::min(m_list.PlotMinEnergy, xas.MinEnergy());
        m_list.PlotMaxEnergy = std::max(m_list.PlotMaxEnergy, xas.MaxEnergy());
        m_list.PlotMinValue = std::min(m_list.PlotMinValue, xas.MinValue());
        m_list.PlotMaxValue = std::max(m_list.PlotMaxValue, MaxValueFromStored(xas));
    }
}

// A single energy or a single value gives a zero span: "Gleitkommadivision durch Null".
void TPlotRenderer::ComputeScales()
{
    const int margins = LeadingMargin + TrailingMargin;
    m_list.EnergyScale =
        Divide(m_list.PlotWidth - margins, Finite(m_list.PlotMaxEnergy - m_list.PlotMinEnergy));
    m_list.ValueScale =
        Divide(m_list.PlotHeight - margins, Finite(m_list.PlotMaxValue - m_list.PlotMinValue));
}

void TPlotRenderer::WidenRanges()
{
    m_list.PlotMinEnergy = Finite(m_list.PlotMinEnergy - Divide(LeadingMargin, m_list.EnergyScale));
    m_list.PlotMaxEnergy =
        Finite(m_list.PlotMaxEnergy + Divide(TrailingMargin, m_list.EnergyScale));
    m_list.PlotMinValue = Finite(m_list.PlotMinValue - Divide(LeadingMargin, m_list.ValueScale));
    m_list.PlotMaxValue = Finite(m_list.PlotMaxValue + Divide(TrailingMargin, m_list.ValueScale));
}

// The picture is painted anew, so a range marker that was in it is gone, even if the render
// stops with an error later on.
void TPlotRenderer::PaintBackground(TCanvas &canvas)
{
    canvas.Pen = TPen{clBlack, psSolid, pmCopy};
    canvas.Brush = TBrush{clWhite, bsSolid};
    canvas.Rectangle(0, 0, m_list.PlotWidth, m_list.PlotHeight);
    m_list.MarkerVisible = false;
}

void TPlotRenderer::DrawCurves(IPlotView &view)
{
    for (const int i : m_drawn) {
        TXasObject &xas = m_list.Xas(i);
        const TColor color = TXasObjList::CurveColors[i % TXasObjList::CurveColorCount];
        StoredValuesScope stored(xas);
        xas.Draw(view.Bitmap(), color, m_list.PlotMinEnergy, m_list.PlotMinValue,
                 m_list.EnergyScale, m_list.ValueScale);
        view.AddLegendEntry(color, TXasObjList::NameOfPath(xas.FileName));
    }
}

// Drawn again over whatever the curves painted on the edge.
void TPlotRenderer::DrawOutline(TCanvas &canvas)
{
    canvas.Pen = TPen{clBlack, psSolid, pmCopy};
    canvas.Brush.Style = bsClear;
    canvas.Rectangle(0, 0, m_list.PlotWidth, m_list.PlotHeight);
}

void TPlotRenderer::RememberSettings()
{
    for (const int i : m_drawn) {
        TXasObject &xas = m_list.Xas(i);
        xas.RenderedSettings = TSpectrumSettings::Of(xas);
    }
}
