#include "TXasObjList.h"

#include "ProjectFile.h"

#include "THeadlessPlotView.h"
#include "TPlotRenderer.h"

#include "platform/Exceptions.h"
#include "platform/TBitmap.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

TXasObjList::TXasObjList()
    : m_plotViewFactory(
          [](ZoomRequest onZoom) { return std::make_unique<THeadlessPlotView>(std::move(onZoom)); })
{
}

TXasObjList::~TXasObjList() = default;

TXasObject &TXasObjList::Xas(long long i) const
{
    if (i < 0 || i >= Count())
        throw EListError(i);
    return *m_items[static_cast<size_t>(i)];
}

void TXasObjList::Append(std::unique_ptr<TXasObject> xas)
{
    m_items.push_back(std::move(xas));
}

void TXasObjList::AppendAll(TXasObjList &other)
{
    std::move(other.m_items.begin(), other.m_items.end(), std::back_inserter(m_items));
    other.m_items.clear();
}

void TXasObjList::RemoveAt(long long i)
{
    Xas(i); // raises for an index outside the list
    m_items.erase(m_items.begin() + i);
}

void TXasObjList::Clear()
{
    m_items.clear();
}

void TXasObjList::GetNames(std::vector<std::string> &names) const
{
    names.clear();
    for (const auto &xas : m_items)
        names.push_back(xas->DisplayName());
}

void TXasObjList::SaveToFile(const std::string &fileName) const
{
    ProjectFile::Save(*this, fileName);
}

void TXasObjList::LoadFromFile(const std::string &fileName)
{
    ProjectFile::Load(*this, fileName);
}

std::string TXasObjList::NameOfPath(const std::string &path)
{
    const auto cut = path.find_last_of("/\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string TXasObjList::SpectrumName(const TXasObject &xas)
{
    return "Spektrum " + xas.DisplayName();
}

std::vector<int> TXasObjList::PlottableIndices() const
{
    std::vector<int> indices;
    bool anySelected = false;
    for (int i = 0; i < Count(); ++i) {
        const TXasObject &xas = Xas(i);
        anySelected = anySelected || xas.Selected;
        if (xas.Selected && xas.HasPoints())
            indices.push_back(i);
    }
    if (!anySelected)
        throw EOndulisError("Es ist kein Eintrag zum Plotten ausgewählt.");
    if (indices.empty())
        throw EOndulisError("Keiner der ausgewählten Einträge enthält Messwerte.");
    // Without any column every value is 1, which a plot cannot scale; a numerator alone (a file
    // that holds the absorption itself) or a denominator alone (its reciprocal) is a choice.
    for (int i : indices) {
        if (Xas(i).HasChosenColumn())
            continue;
        EOndulisError error("Keine Zähler- und keine Nennerspalte gewählt");
        error.Where = SpectrumName(Xas(i));
        throw error;
    }
    return indices;
}

// "Plotten" fits and computes every spectrum afresh; a zoom reuses the values that are current.
void TXasObjList::Plot()
{
    for (const auto &xas : m_items)
        xas->DiscardValues();
    Render();
}

void TXasObjList::Render()
{
    TPlotRenderer(*this, m_plotState, [this]() -> IPlotView & { return PlotView(); }).Render();
}

// The command that changed the list succeeded; a plot that now fails is only hidden, and
// "Plotten" tells why.
void TXasObjList::RefreshShownPlot()
{
    if (!m_plotForm || !m_plotForm->IsShown())
        return;
    try {
        Plot();
    } catch (const EOndulisError &) {
        m_plotForm->Hide();
    }
}

namespace {

constexpr int MinZoomPercent = 50;
constexpr int MaxZoomPercent = 500;
constexpr int FullWidth = 600; // the picture at 100 %
constexpr int FullHeight = 400;

} // namespace

void TXasObjList::Zoom(int percent)
{
    percent = std::clamp(percent, MinZoomPercent, MaxZoomPercent);
    m_plotState.PlotWidth = static_cast<int>(std::nearbyint(percent * FullWidth / 100.0L));
    m_plotState.PlotHeight = static_cast<int>(std::nearbyint(percent * FullHeight / 100.0L));
    Render();
}

void TXasObjList::PaintPlot(ICanvas &canvas)
{
    TPlotState state = m_plotState;
    TPlotRenderer(*this, state, {}).RenderInto(canvas);
}

void TXasObjList::ShowMarker(long double energy)
{
    if (m_plotState.MarkerVisible)
        DrawMarker();
    m_plotState.MarkerEnergy = energy;
    DrawMarker();
    m_plotState.MarkerVisible = true;
}

void TXasObjList::HideMarker()
{
    if (!m_plotState.MarkerVisible)
        return;
    DrawMarker();
    m_plotState.MarkerVisible = false;
}

// The marker stands on the column of an energy tick, in the transform of the last render. A
// column far off the picture is not drawn.
void TXasObjList::DrawMarker()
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

void TXasObjList::SetPlotViewFactory(PlotViewFactory factory)
{
    m_plotViewFactory = std::move(factory);
}

IPlotView &TXasObjList::PlotView()
{
    if (!m_plotForm) {
        m_plotForm = m_plotViewFactory([this](int percent) { Zoom(percent); });
        m_plotForm->SetPainter([this](ICanvas &canvas) { PaintPlot(canvas); });
    }
    return *m_plotForm;
}
