#include "PlotFixture.h"

#include "platform/LabelTypeface.h"
#include "platform/NumberText.h"
#include "platform/SvgFormat.h"
#include "platform/TVectorCanvas.h"

#include <QTest>

#include <cmath>
#include <numbers>

using PlotFixture::AddSpectrum;

namespace {

// An edge at 7110 eV, 1201 points from 7000 to 7600 eV: more points than the picture has
// columns, so the raster curve averages them.
PlotFixture::Points Edge()
{
    PlotFixture::Points points;
    for (int i = 0; i <= 1200; ++i) {
        const long double e = 7000 + i / 2.0L;
        points.emplace_back(e, std::atan((e - 7110) / 5) / std::numbers::pi_v<long double> + 0.5L +
                                   0.0002L * (e - 7000));
    }
    return points;
}

std::vector<TVectorPicture::Path> PathsIn(const TVectorPicture &picture, TColor color)
{
    std::vector<TVectorPicture::Path> paths;
    for (const TVectorPicture::Shape &shape : picture.Shapes)
        if (const auto *path = std::get_if<TVectorPicture::Path>(&shape);
            path && path->Color == color)
            paths.push_back(*path);
    return paths;
}

// The leftmost or rightmost column of a colour in the raster picture, and its row there nearest
// to nearRow.
QPoint EndOf(const QImage &picture, TColor color, bool leftmost, long double nearRow)
{
    QPoint end(-1, -1);
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (QRgbToTColor(picture.pixel(x, y)) == color &&
                (end.x() < 0 || (leftmost ? x < end.x() : x > end.x()) ||
                 (x == end.x() && std::abs(y - nearRow) < std::abs(end.y() - nearRow))))
                end = QPoint(x, y);
    return end;
}

// Whether a vector point lies within 1.5 pixels of a raster pixel's centre on both axes.
bool Near(const TCanvasPoint &point, const QPoint &pixel)
{
    return std::abs(point.x - (pixel.x() + 0.5L)) <= 1.5L &&
           std::abs(point.y - (pixel.y() + 0.5L)) <= 1.5L;
}

} // namespace

class TestVectorPlot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { NumberText::SetDecimalSeparator(','); }

    void init()
    {
        plot.reset();
        list = std::make_unique<TXasObjList>();
        plot = std::make_unique<TPlotSession>(*list);
        TXasObject &edge = AddSpectrum(*list, dir, "edge.dat", Edge());
        for (auto flag : {&TSpectrumSettings::NormPre, &TSpectrumSettings::PlotNormPre,
                          &TSpectrumSettings::NormPost, &TSpectrumSettings::PlotNormPost})
            edge.Set(flag, true);
        edge.Set(&TSpectrumSettings::NormPreRangeA, 7000);
        edge.Set(&TSpectrumSettings::NormPreRangeB, 7080);
        edge.Set(&TSpectrumSettings::NormPostRangeA, 7200);
        edge.Set(&TSpectrumSettings::NormPostRangeB, 7600);
        AddSpectrum(*list, dir, "ramp.dat", PlotFixture::Ramp(7050, 7500, 2, 3, 40));
    }

    // Each curve is one polyline through all its points, starting and ending where the raster
    // curve does; pre-edge line and post-edge curve are there in black.
    void curvesRunThroughEveryPoint_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::newRow("100 %") << 100;
        QTest::newRow("250 %") << 250;
    }

    void curvesRunThroughEveryPoint()
    {
        QFETCH(int, zoom);
        plot->Zoom(zoom);
        const QImage raster = PlotFixture::Picture(*plot);
        TVectorCanvas canvas(raster.width(), raster.height());
        plot->PaintPlot(canvas);
        const TVectorPicture &picture = canvas.Picture();
        QCOMPARE(QSize(picture.Width, picture.Height), raster.size());

        const size_t pointCounts[2] = {1201, 40};
        for (int i = 0; i < 2; ++i) {
            const TColor color = TPlotRenderer::CurveColors[i];
            const std::vector<TVectorPicture::Path> curves = PathsIn(picture, color);
            QCOMPARE(curves.size(), size_t(1));
            const std::vector<TCanvasPoint> &points = curves.front().Points;
            QCOMPARE(points.size(), pointCounts[i]);
            QVERIFY(Near(points.front(), EndOf(raster, color, true, points.front().y)));
            QVERIFY(Near(points.back(), EndOf(raster, color, false, points.back().y)));
        }
        size_t preLines = 0;
        size_t postCurves = 0;
        for (const TVectorPicture::Path &path : PathsIn(picture, clBlack)) {
            // The data span from 50 pixels after the left edge to 10 before the right one; a
            // curve lies half a pixel right of the pixel centres there, as on the raster.
            const bool spansTheData = std::abs(path.Points.front().x - 51) < 1e-9L &&
                                      std::abs(path.Points.back().x - (picture.Width - 9)) < 1e-9L;
            preLines += spansTheData && path.Points.size() == 2;
            postCurves += spansTheData && path.Points.size() == 1201;
        }
        QCOMPARE(preLines, size_t(1));
        QCOMPARE(postCurves, size_t(1));
    }

    // Every label is text, at the place where the raster picture shows it.
    void labelsAreTextAtTheRasterPlaces()
    {
        plot->Plot();
        const QImage raster = PlotFixture::Picture(*plot);
        TVectorCanvas canvas(raster.width(), raster.height());
        plot->PaintPlot(canvas);
        const int ascent = LabelTypeface::Instance().Ascent();
        int labels = 0;
        for (const TVectorPicture::Shape &shape : canvas.Picture().Shapes) {
            const auto *text = std::get_if<TVectorPicture::Text>(&shape);
            if (!text)
                continue;
            const int x = static_cast<int>(text->Left);
            // The frame is drawn over a label that reaches the last column.
            const int right =
                std::min(x + canvas.TextWidth(text->Characters), raster.width() - 1) - 1;
            QVERIFY2(PlotFixture::ShowsLabel(raster, x, static_cast<int>(text->Baseline) - ascent,
                                             text->Characters, std::max(x, 0), right),
                     text->Characters.c_str());
            ++labels;
        }
        QVERIFY(labels >= 8);
        QVERIFY(canvas.Picture().FontSize == LabelTypeface::PixelSize);
    }

    // The range marker is a screen aid: the vector picture leaves it out, and painting it
    // changes neither the window's picture nor the plot state.
    void leavesTheMarkerAndThePlotStateAlone()
    {
        plot->Plot();
        plot->ShowMarker(7300);
        const QImage shown = PlotFixture::Picture(*plot);
        const TPlotTransform transform = plot->PlotState().Transform();
        TVectorCanvas canvas(shown.width(), shown.height());
        plot->PaintPlot(canvas);
        QVERIFY(PathsIn(canvas.Picture(), clNavy).empty());
        QCOMPARE(PlotFixture::Picture(*plot), shown);
        QVERIFY(plot->PlotState().MarkerVisible);
        QCOMPARE(plot->PlotState().Transform().EnergyScale, transform.EnergyScale);
        QCOMPARE(plot->PlotState().Transform().PlotMinValue, transform.PlotMinValue);
    }

    // A vector copy saved after the raster one shows the same picture, whatever changed in the
    // list since the render; the next "Plotten" shows the change.
    void vectorCopyShowsTheRenderedSpectra_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("settings") << 0;
        QTest::newRow("deselected") << 1;
        QTest::newRow("rows removed") << 2;
        QTest::newRow("series") << 3;
        QTest::newRow("removed from the list") << 4;
    }

    void vectorCopyShowsTheRenderedSpectra()
    {
        QFETCH(int, change);
        plot->Plot();
        const std::string shown = SvgOf(*plot);
        TXasObject &edge = list->Xas(0);
        if (change == 0) {
            edge.Set(&TSpectrumSettings::Shift, 20);
            edge.Set(&TSpectrumSettings::NormPreRangeB, 7060);
        } else if (change == 1) {
            list->Xas(1).SetSelected(false);
        } else if (change == 2) {
            edge.SetRemovedRows({0, 1, 2, 600, 1200});
        } else if (change == 3) {
            plot->SetSeries(TSeries::Derivative);
        } else {
            list->RemoveAt(1);
        }
        QCOMPARE(SvgOf(*plot), shown);
        plot->Plot();
        QVERIFY(SvgOf(*plot) != shown);
    }

private:
    static std::string SvgOf(TPlotSession &plot)
    {
        const QImage raster = PlotFixture::Picture(plot);
        TVectorCanvas canvas(raster.width(), raster.height());
        plot.PaintPlot(canvas);
        return SvgFormat::Encode(canvas.Picture());
    }

    QTemporaryDir dir;
    std::unique_ptr<TXasObjList> list;
    std::unique_ptr<TPlotSession> plot; // plots list
};

QTEST_GUILESS_MAIN(TestVectorPlot)
#include "tst_vectorplot.moc"
