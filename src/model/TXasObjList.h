#pragma once

#include "IPlotView.h"
#include "TPlotState.h"
#include "TXasObject.h"

#include "platform/TColor.h"

#include <memory>
#include <string>
#include <vector>

// The ordered list of spectra, indexed from 0 in the order of loading. It owns its spectra.
class TXasObjList
{
public:
    TXasObjList();
    ~TXasObjList();
    TXasObjList(const TXasObjList &) = delete;
    TXasObjList &operator=(const TXasObjList &) = delete;

    // The i-th spectrum; raises "Listenindex überschreitet das Maximum (i)" outside 0 … Count()-1.
    TXasObject &Xas(long long i) const;
    int Count() const { return static_cast<int>(m_items.size()); }
    void Append(std::unique_ptr<TXasObject> xas);
    // Moves the spectra of other, in their order, to the end of this list; other is left empty.
    void AppendAll(TXasObjList &other);
    void RemoveAt(long long i);
    void Clear();
    // Empties names, then appends each spectrum's DisplayName in list order.
    void GetNames(std::vector<std::string> &names) const;

    // Writes the whole list as a project file (an empty list deletes the file).
    void SaveToFile(const std::string &fileName) const;
    // Appends the spectra of a project file after those already in the list.
    void LoadFromFile(const std::string &fileName);

    // The file name without its folder: everything after the last "/", "\" or ":".
    static std::string NameOfPath(const std::string &path);
    // "Spektrum <file name>": how an error names the spectrum it arose in.
    static std::string SpectrumName(const TXasObject &xas);

    // The plot state: picture size, the transform and ranges of the last render, the marker.
    const TPlotState &PlotState() const { return m_plotState; }

    // List indices of the selected spectra that have points, in list order: the ones a render
    // draws. Raises "Es ist kein Eintrag zum Plotten ausgewählt." when no spectrum is selected,
    // "Keiner der ausgewählten Einträge enthält Messwerte." when none of them has points and
    // "Keine Zähler- und keine Nennerspalte gewählt" naming the first of them whose numerator and
    // denominator hold no column of its file.
    std::vector<int> PlottableIndices() const;

    // The spectrum at list index i is drawn in CurveColors[i % CurveColorCount].
    static constexpr int CurveColorCount = 10;
    static constexpr TColor CurveColors[CurveColorCount] = {
        clMaroon, clGreen, clOlive, clPurple, clTeal, clRed, clLime, clBlue, clFuchsia, clGray};

    // Draws the selected spectra into the plot view, creating the view on first use, and shows it.
    void Plot();
    // After spectra left the list: a shown plot view is drawn again from the spectra now in it,
    // or hidden when they cannot be drawn, so that it never shows a spectrum no longer there.
    void RefreshShownPlot();
    // Renders again at percent (held to 50 … 500) of 600 × 400. A spectrum whose stored values
    // belong to its present settings and coefficients (ValuesCurrent) draws them without
    // fitting or computing; the others are fitted and computed afresh.
    void Zoom(int percent);
    // Paints the plot at the present picture size into a canvas of that size as a zoom would
    // render it now (from the stored values where they are current), without the range marker.
    // The plot view and the plot state stay as they are.
    void PaintPlot(ICanvas &canvas);

    // The range marker: a vertical navy line at an energy, mixed into the picture so that drawing
    // it again restores every pixel.
    void ShowMarker(long double energy);
    void HideMarker();
    void DrawMarker();

    // Makes the plot view at the first render; without one, the list makes a headless view.
    void SetPlotViewFactory(PlotViewFactory factory);
    // The plot view, owned by the list; null until the first render that finds a selection.
    IPlotView *PlotForm() const { return m_plotForm.get(); }

private:
    IPlotView &PlotView();
    // Draws the selected spectra, fitting and computing those whose values are not current.
    void Render();

    std::vector<std::unique_ptr<TXasObject>> m_items;
    TPlotState m_plotState;
    PlotViewFactory m_plotViewFactory;
    std::unique_ptr<IPlotView> m_plotForm;
};
