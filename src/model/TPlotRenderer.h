#pragma once

#include "TPlotState.h"
#include "TSeries.h"

#include "platform/TColor.h"

#include <functional>
#include <vector>

class ICanvas;
class IPlotView;
class TXasObject;
class TXasObjList;

// Turns the selected spectra of a list into the plot picture of a plot view: ranges and
// transform, background, axes, curves with their legend, read-out and outline. The transform and
// the ranges are left in the given plot state for the range marker and the next render. The
// spectra are fitted before (FitSpectra), their values computed concurrently while they are
// drawn; what a failing render leaves is what rendering them one after the other leaves.
class TPlotRenderer
{
public:
    // The spectrum at list index i is drawn in CurveColors[i % CurveColorCount].
    static constexpr int CurveColorCount = 10;
    static constexpr TColor CurveColors[CurveColorCount] = {
        clMaroon, clGreen, clOlive, clPurple, clTeal, clRed, clLime, clBlue, clFuchsia, clGray};

    // A spectrum to draw, in the colour of its list index.
    struct Drawn
    {
        int ListIndex = 0;
        const TXasObject *Xas = nullptr;
    };
    // The selected spectra of the list that have points, in list order: the ones a render
    // draws. Raises the errors of TXasObjList::PlottableIndices.
    static std::vector<Drawn> DrawnOf(const TXasObjList &spectra);

    // drawn: the spectra to draw, in drawing order; view gives the plot view, made at its first
    // use.
    TPlotRenderer(std::vector<Drawn> drawn, TPlotState &state, std::function<IPlotView &()> view);
    // The fits a render of the series draws: a spectrum whose stored values belong to its present
    // settings and coefficients (a zoom after a render, with nothing changed since) keeps them,
    // every other selected one with points is fitted afresh. Raises the selection's errors as
    // Render does, then those of the fits.
    static void FitSpectra(TXasObjList &spectra, TSeries series);
    // Raises the floating-point errors of the values and a span of a single energy or value.
    void Render();
    // Paints what Render would paint into a canvas of the state's picture size, raising as
    // Render does, without the view: no legend, no read-out, no range marker.
    void RenderInto(ICanvas &canvas);

private:
    void Paint(IPlotView &view);
    void Measure(ICanvas &canvas);
    void CollectRanges();
    void ComputeScales();
    int LeftWidening(ICanvas &canvas) const;
    void WidenValueRange();
    void WidenEnergyRange();
    void PaintBackground(ICanvas &canvas);
    void DrawAxes(ICanvas &canvas);
    // Each drawn spectrum gets its legend entry in the view, when there is one.
    void DrawCurves(ICanvas &canvas, IPlotView *legend);
    void DrawOutline(ICanvas &canvas);

    std::vector<Drawn> m_drawn;
    TPlotState &m_state;
    std::function<IPlotView &()> m_view;
    // Pixels added to the margin left of the value axis for labels that would not fit.
    int m_leftWidening = 0;
};
