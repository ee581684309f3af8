#include "TXasObjList.h"

#include "ProjectFile.h"

#include "THeadlessPlotView.h"
#include "TPlotRenderer.h"

#include "platform/Exceptions.h"
#include "platform/TBitmap.h"

#include <algorithm>
#include <climits>
#include <cmath>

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
        names.push_back(NameOfPath(xas->FileName));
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

void TXasObjList::Plot()
{
    TPlotRenderer(*this).Render();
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
    PlotWidth = static_cast<int>(std::nearbyint(percent * FullWidth / 100.0L));
    PlotHeight = static_cast<int>(std::nearbyint(percent * FullHeight / 100.0L));
    SetZooming(true);
    try {
        Plot();
    } catch (...) {
        SetZooming(false);
        throw;
    }
    SetZooming(false);
}

// A spectrum answers from its stored values only while they belong to its present settings.
void TXasObjList::SetZooming(bool value)
{
    Zooming = value;
    for (const auto &xas : m_items)
        xas->UseCache = value && xas->RenderedSettings == TSpectrumSettings::Of(*xas);
}

void TXasObjList::ShowMarker(long double energy)
{
    if (MarkerVisible)
        DrawMarker();
    MarkerEnergy = energy;
    DrawMarker();
    MarkerVisible = true;
}

void TXasObjList::HideMarker()
{
    if (!MarkerVisible)
        return;
    DrawMarker();
    MarkerVisible = false;
}

// The marker stands on the column of an energy tick. A column beyond the canvas's int range is
// far off the picture and is not drawn.
void TXasObjList::DrawMarker()
{
    if (!m_plotForm)
        return;
    const long double column = std::nearbyint((MarkerEnergy - PlotMinEnergy) * EnergyScale);
    if (!(column >= INT_MIN && column <= INT_MAX))
        return;
    const int x = static_cast<int>(column);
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

TPlotTransform TXasObjList::PlotTransform() const
{
    return {PlotMinEnergy, PlotMinValue, EnergyScale, ValueScale};
}

IPlotView &TXasObjList::CreatePlotForm()
{
    m_plotForm = m_plotViewFactory([this](int percent) { Zoom(percent); });
    return *m_plotForm;
}
