#include "TPlotRenderer.h"

#include "IPlotView.h"
#include "SpectrumTasks.h"
#include "TPlotAxes.h"
#include "TXasObjList.h"

#include "platform/Exceptions.h"
#include "platform/FloatMath.h"
#include "platform/ParallelTasks.h"
#include "platform/TBitmap.h"
#include "platform/TCanvasRecording.h"

#include <algorithm>

using FloatMath::Divide;
using FloatMath::Finite;

namespace {

// The data span fills the picture but for this many pixels before it and after it, on both axes.
constexpr int LeadingMargin = 50;
constexpr int TrailingMargin = 10;

// The extremes of one spectrum in the order the ranges take them, as far as they were reached.
struct SpectrumRanges
{
    long double extremes[4]; // MinEnergy, MaxEnergy, MinValue, MaxValue
    int reached = 0;
};

void CollectRangesOf(const TXasObject &xas, TSeries series, SpectrumRanges &ranges)
{
    const auto take = [&ranges](long double extreme) {
        ranges.extremes[ranges.reached++] = extreme;
    };
    NamingWhere<EMathError>(TXasObjList::SpectrumName(xas),
                            [&] { xas.TakeExtremes(take, series); });
}

// Enough spectra to keep every core busy, few enough that their recordings' memory is reused
// from one group to the next.
constexpr size_t CurvesRecordedAtOnce = 64;

TColor CurveColor(int listIndex)
{
    return TPlotRenderer::CurveColors[listIndex % TPlotRenderer::CurveColorCount];
}

// Records the spectrum's curves from its stored values, as far as it gets.
void RecordCurve(const TXasObject &xas, TColor color, const TPlotTransform &transform,
                 TSeries series, TCanvasRecording &recording)
{
    NamingWhere<EMathError>(TXasObjList::SpectrumName(xas), [&] {
        xas.Draw(recording, color, transform.PlotMinEnergy, transform.PlotMinValue,
                 transform.EnergyScale, transform.ValueScale, series);
    });
}

} // namespace

std::vector<TPlotRenderer::Drawn> TPlotRenderer::DrawnOf(const TXasObjList &spectra)
{
    std::vector<Drawn> drawn;
    for (const int i : spectra.PlottableIndices())
        drawn.push_back({i, &spectra.Xas(i)});
    return drawn;
}

TPlotRenderer::TPlotRenderer(std::vector<Drawn> drawn, TPlotState &state,
                             std::function<IPlotView &()> view)
    : m_drawn(std::move(drawn)), m_state(state), m_view(std::move(view))
{
}

void TPlotRenderer::Render()
{
    IPlotView &view = m_view();
    view.ClearLegend();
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

void TPlotRenderer::RenderInto(ICanvas &canvas)
{
    Measure(canvas);
    PaintBackground(canvas);
    DrawAxes(canvas);
    DrawCurves(canvas, nullptr);
    DrawOutline(canvas);
}

// The selection is checked before the fits: with nothing to draw no fit would run anyway.
void TPlotRenderer::FitSpectra(TXasObjList &spectra, TSeries series)
{
    std::vector<TXasObject *> fitted;
    for (const int i : spectra.PlottableIndices())
        if (TXasObject &xas = spectra.Xas(i); !xas.ValuesCurrent())
            fitted.push_back(&xas);
    SpectrumTasks::UpdateFits(fitted);
    // The derivative marks E0, which the design's fits do not find.
    if (series == TSeries::Derivative) {
        std::vector<TXasObject *> edges;
        for (TXasObject *xas : fitted)
            if (xas->Settings().NormMode == 0)
                edges.push_back(xas);
        SpectrumTasks::FitEdges(edges);
    }
}

void TPlotRenderer::Paint(IPlotView &view)
{
    view.SetImageSize(m_state.PlotWidth, m_state.PlotHeight);
    TCanvas &canvas = view.Bitmap().Canvas();
    Measure(canvas);
    PaintBackground(canvas);
    DrawAxes(canvas);
    DrawCurves(canvas, &view);
    view.SetReadOut(m_state.Transform());
    DrawOutline(canvas);
}

// The ranges, scales and margins that place everything in the picture. The value labels decide
// the left margin, so the values are placed before the energies.
void TPlotRenderer::Measure(ICanvas &canvas)
{
    CollectRanges();
    ComputeScales();
    WidenValueRange();
    m_leftWidening = LeftWidening(canvas);
    if (m_leftWidening > 0)
        m_state.EnergyScale =
            Divide(m_state.PlotWidth - LeadingMargin - TrailingMargin - m_leftWidening,
                   Finite(m_state.PlotMaxEnergy - m_state.PlotMinEnergy));
    WidenEnergyRange();
}

// Labels too wide for the margin left of the value axis widen it, up to half of the data's
// width; every picture whose labels fit keeps the usual margin.
int TPlotRenderer::LeftWidening(ICanvas &canvas) const
{
    const int overhang =
        TPlotAxes(canvas, m_state.Transform(), m_state.PlotMaxEnergy, m_state.PlotMaxValue)
            .ValueLabelOverhang();
    return std::min(overhang, (m_state.PlotWidth - LeadingMargin - TrailingMargin) / 2);
}

// Every spectrum's extremes are computed at once; they are then taken in list order, each range
// replaced on a strict improvement, up to the first error.
void TPlotRenderer::CollectRanges()
{
    std::vector<const TXasObject *> spectra;
    for (const Drawn &drawn : m_drawn)
        spectra.push_back(drawn.Xas);
    std::vector<SpectrumRanges> ranges(spectra.size());
    const ParallelTasks::Outcome outcome = ParallelTasks::RunToFirstError(
        spectra.size(), [&](size_t k) { CollectRangesOf(*spectra[k], m_state.Series, ranges[k]); },
        SpectrumTasks::Points(spectra));
    long double *const fields[4] = {&m_state.PlotMinEnergy, &m_state.PlotMaxEnergy,
                                    &m_state.PlotMinValue, &m_state.PlotMaxValue};
    for (size_t k = 0; k < ranges.size() && k <= outcome.FailedTask; ++k) {
        for (int e = 0; e < ranges[k].reached; ++e) {
            const long double v = ranges[k].extremes[e];
            const bool better = e % 2 == 0 ? v < *fields[e] : v > *fields[e];
            if (k == 0 || better)
                *fields[e] = v;
        }
    }
    outcome.Raise();
}

// A single energy or a single value gives a zero span: "Gleitkommadivision durch Null".
void TPlotRenderer::ComputeScales()
{
    const int margins = LeadingMargin + TrailingMargin;
    m_state.EnergyScale =
        Divide(m_state.PlotWidth - margins, Finite(m_state.PlotMaxEnergy - m_state.PlotMinEnergy));
    m_state.ValueScale =
        Divide(m_state.PlotHeight - margins, Finite(m_state.PlotMaxValue - m_state.PlotMinValue));
}

void TPlotRenderer::WidenValueRange()
{
    m_state.PlotMinValue = Finite(m_state.PlotMinValue - Divide(LeadingMargin, m_state.ValueScale));
    m_state.PlotMaxValue =
        Finite(m_state.PlotMaxValue + Divide(TrailingMargin, m_state.ValueScale));
}

void TPlotRenderer::WidenEnergyRange()
{
    m_state.PlotMinEnergy =
        Finite(m_state.PlotMinEnergy - Divide(LeadingMargin + m_leftWidening, m_state.EnergyScale));
    m_state.PlotMaxEnergy =
        Finite(m_state.PlotMaxEnergy + Divide(TrailingMargin, m_state.EnergyScale));
}

// The picture is painted anew, so a range marker that was in it is gone, even if the render
// stops with an error later on.
void TPlotRenderer::PaintBackground(ICanvas &canvas)
{
    canvas.Pen = TPen{clBlack, psSolid, pmCopy};
    canvas.Brush = TBrush{clWhite, bsSolid};
    canvas.Rectangle(0, 0, m_state.PlotWidth, m_state.PlotHeight);
    m_state.MarkerVisible = false;
}

void TPlotRenderer::DrawAxes(ICanvas &canvas)
{
    TPlotAxes axes(canvas, m_state.Transform(), m_state.PlotMaxEnergy, m_state.PlotMaxValue,
                   m_leftWidening);
    axes.DrawEnergyAxis();
    axes.DrawValueAxis();
}

// The curves of a few spectra at a time are recorded concurrently, then drawn onto the canvas
// in list order, each with its legend entry; a spectrum that fails is drawn as far as it came and
// its error raised, as drawing them one after the other would. Every curve sets its own pen
// colour and changes nothing else, so a recording started before the spectra ahead of it were
// drawn holds the same steps.
void TPlotRenderer::DrawCurves(ICanvas &canvas, IPlotView *legend)
{
    const TPlotTransform transform = m_state.Transform();
    const size_t atOnce = std::min(CurvesRecordedAtOnce, m_drawn.size());
    std::vector<TCanvasRecording> recordings(atOnce, TCanvasRecording(canvas));
    for (size_t first = 0; first < m_drawn.size(); first += atOnce) {
        std::vector<const TXasObject *> spectra;
        for (size_t k = first; k < std::min(first + atOnce, m_drawn.size()); ++k)
            spectra.push_back(m_drawn[k].Xas);
        const ParallelTasks::Outcome outcome = ParallelTasks::RunToFirstError(
            spectra.size(),
            [&](size_t k) {
                recordings[k].Restart();
                RecordCurve(*spectra[k], CurveColor(m_drawn[first + k].ListIndex), transform,
                            m_state.Series, recordings[k]);
            },
            SpectrumTasks::Points(spectra));
        for (size_t k = 0; k < spectra.size(); ++k) {
            recordings[k].ReplayOnto(canvas);
            if (k == outcome.FailedTask)
                outcome.Raise();
            if (legend)
                legend->AddLegendEntry(CurveColor(m_drawn[first + k].ListIndex),
                                       spectra[k]->DisplayName(), spectra[k]->FileName());
        }
    }
}

// Drawn again over whatever the curves painted on the edge.
void TPlotRenderer::DrawOutline(ICanvas &canvas)
{
    canvas.Pen = TPen{clBlack, psSolid, pmCopy};
    canvas.Brush.Style = bsClear;
    canvas.Rectangle(0, 0, m_state.PlotWidth, m_state.PlotHeight);
}
