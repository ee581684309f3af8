#pragma once

#include <vector>

class IPlotView;
class TCanvas;
class TXasObjList;

// Turns the selected spectra of a list into the plot picture of the list's plot view: fits,
// ranges and transform, background, axes, curves with their legend, read-out and outline. The
// transform and the ranges are left in the list's plot state for the range marker and the next
// render.
class TPlotRenderer
{
public:
    explicit TPlotRenderer(TXasObjList &list);
    // Raises "Es ist kein Eintrag zum Plotten ausgewählt." when no spectrum is selected, "Keiner
    // der ausgewählten Einträge enthält Messwerte." when none of them has points, and the
    // floating-point errors of the fits, the values and a span of a single energy or value.
    void Render();

private:
    void RunFits();
    void CheckSelection() const;
    IPlotView &PrepareView();
    void Paint(IPlotView &view);
    void CollectRanges();
    void ComputeScales();
    void WidenRanges();
    void PaintBackground(TCanvas &canvas);
    void DrawCurves(IPlotView &view);
    void DrawOutline(TCanvas &canvas);
    void RememberSettings();

    TXasObjList &m_list;
    bool m_anySelected = false;
    // List indices of the selected spectra that have points: the ones drawn, in list order.
    std::vector<int> m_drawn;
};
