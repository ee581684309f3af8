#pragma once

#include "TestSupport.h"

#include "model/THeadlessPlotView.h"
#include "model/TPlotRenderer.h"
#include "model/TPlotSession.h"
#include "model/TXasObjList.h"
#include "ui/BitmapImage.h"
#include "ui/QtColor.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Spectra written as small measurement files and plotted into a plot session's headless view.
namespace PlotFixture {

using Points = std::vector<std::pair<long double, long double>>; // energy, value

// A measurement file with the columns energy and mu, one row per point.
inline std::string WriteSpectrum(const QTemporaryDir &dir, const QString &name,
                                 const Points &points)
{
    QByteArray text =
        "%c\r\ntest spectrum\r\n%d\r\nCol 1 energy eV\r\nCol 2 mu none\r\n# energy mu\r\n";
    for (const auto &[energy, value] : points)
        text += QByteArray::number(static_cast<double>(energy), 'g', 17) + ' ' +
                QByteArray::number(static_cast<double>(value), 'g', 17) + "\r\n";
    return TestSupport::WriteFile(dir, name, text);
}

// Appends a spectrum of the points whose value is the mu column alone.
inline TXasObject &AddSpectrum(TXasObjList &list, const QTemporaryDir &dir, const QString &name,
                               const Points &points, bool selected = true)
{
    auto xas = std::make_unique<TXasObject>(WriteSpectrum(dir, name, points));
    xas->SetNumerator(1, true);
    xas->SetSelected(selected);
    list.Append(std::move(xas));
    return list.Xas(list.Count() - 1);
}

// count points evenly from the first to the last energy, the values rising from low to high.
inline Points Ramp(long double firstEnergy, long double lastEnergy, long double low,
                   long double high, int count)
{
    Points points;
    for (int i = 0; i < count; ++i) {
        const long double t = count > 1 ? static_cast<long double>(i) / (count - 1) : 0;
        points.emplace_back(firstEnergy + t * (lastEnergy - firstEnergy), low + t * (high - low));
    }
    return points;
}

inline THeadlessPlotView &View(const TPlotSession &plot)
{
    return dynamic_cast<THeadlessPlotView &>(*plot.PlotForm());
}

inline QImage Picture(const TPlotSession &plot)
{
    return BitmapImage(View(plot).Bitmap()).copy();
}

inline std::set<TColor> ColoursOf(const QImage &image)
{
    std::set<TColor> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(QRgbToTColor(image.pixel(x, y)));
    return colours;
}

// Whether the columns left … right of a label's rows show exactly the label text written at
// (x, y) on white, and nothing else.
inline bool ShowsLabel(const QImage &picture, int x, int y, const std::string &text, int left,
                       int right)
{
    TBitmap reference(picture.width(), picture.height());
    TCanvas &canvas = reference.Canvas();
    canvas.TextOut(x, y, text);
    const QRect band(left, y, right - left + 1, canvas.TextHeight(text));
    return picture.copy(band) == BitmapImage(reference).copy(band);
}

} // namespace PlotFixture
