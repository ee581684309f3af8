#include "PlotFixture.h"
#include "SettingsTableSupport.h"

#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/TVectorCanvas.h"

#include <QDir>
#include <QTest>

#include <functional>
#include <set>

using PlotFixture::Picture;
using PlotFixture::Points;
using PlotFixture::Ramp;
using PlotFixture::View;
using namespace Qt::StringLiterals;

namespace {

bool IsBlack(const QImage &image, int x, int y)
{
    return QRgbToTColor(image.pixel(x, y)) == clBlack;
}

// The columns of one row (or the rows of one column) that are black, within [from, to].
QList<int> BlackColumns(const QImage &image, int row, int from, int to)
{
    QList<int> columns;
    for (int x = from; x <= to; ++x)
        if (IsBlack(image, x, row))
            columns.append(x);
    return columns;
}

QList<int> BlackRows(const QImage &image, int column, int from, int to)
{
    QList<int> rows;
    for (int y = from; y <= to; ++y)
        if (IsBlack(image, column, y))
            rows.append(y);
    return rows;
}

int LabelWidth(const std::string &text)
{
    TBitmap bitmap(1, 1);
    return bitmap.Canvas().TextWidth(text);
}

int LabelHeight()
{
    TBitmap bitmap(1, 1);
    return bitmap.Canvas().TextHeight("0");
}

// The label of the energy tick at this column, with the white column either side of it.
bool HasEnergyLabel(const QImage &picture, int column, const std::string &text)
{
    const int left = column - LabelWidth(text) / 2;
    return PlotFixture::ShowsLabel(picture, left, picture.height() - 35, text, left - 1,
                                   left + LabelWidth(text));
}

// The label of the value tick at this row, alone between the frame and the tick.
bool HasValueLabel(const QImage &picture, int row, const std::string &text)
{
    return PlotFixture::ShowsLabel(picture, 34 - LabelWidth(text), row - LabelHeight() / 2, text, 1,
                                   34);
}

// Runs f and returns the message of the error it raises (empty when it raises none).
QString ErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EOndulisError &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace

class TestPlotRenderer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { NumberText::SetDecimalSeparator(','); }

    void layoutFrameAxesAndTicks();
    void tickLabelsShowRoundedTicks();
    void wideValueLabelsWidenTheLeftMargin_data();
    void wideValueLabelsWidenTheLeftMargin();
    void coloursByListIndexAndLegend();
    void laterSpectrumCoversEarlier();
    void errors_data();
    void errors();
    void nothingSelectedKeepsThePreviousPlot();
    void failureWhileDrawingTheCurves();
    void manyCurvesDrawnInListOrder_data();
    void manyCurvesDrawnInListOrder();
    void zoomSizes_data();
    void zoomSizes();
    void zoomShowsAnOrdinaryRender_data();
    void zoomShowsAnOrdinaryRender();
    void zoomReusesTheStoredValues();
    void zoomRecomputesAfterAnyChange_data();
    void zoomRecomputesAfterAnyChange();
    void zoomWithNothingSelected();
    void failingFitsAsInTurn();
    void failingValuesAsInTurn();
};

// Energies 7000 … 8000 and values 0 … 1 at 600 × 400.
void TestPlotRenderer::layoutFrameAxesAndTicks()
{
    QTemporaryDir dir;
    TXasObjList list;
    TPlotSession plot(list);
    PlotFixture::AddSpectrum(list, dir, "ramp.txt", Ramp(7000, 8000, 0, 1, 11));
    plot.Plot();

    QCOMPARE(plot.PlotState().EnergyScale, 540.0L / 1000);
    QCOMPARE(plot.PlotState().ValueScale, 340.0L);
    QCOMPARE(plot.PlotState().PlotMinEnergy, 7000 - 50 / (540.0L / 1000));
    QCOMPARE(plot.PlotState().PlotMaxEnergy, 8000 + 10 / (540.0L / 1000));
    QCOMPARE(plot.PlotState().PlotMinValue, 0 - 50 / 340.0L);
    QCOMPARE(plot.PlotState().PlotMaxValue, 1 + 10 / 340.0L);
    const TPlotTransform readOut = View(plot).ReadOut();
    QCOMPARE(readOut.PlotMinEnergy, plot.PlotState().PlotMinEnergy);
    QCOMPARE(readOut.PlotMinValue, plot.PlotState().PlotMinValue);
    QCOMPARE(readOut.EnergyScale, plot.PlotState().EnergyScale);
    QCOMPARE(readOut.ValueScale, plot.PlotState().ValueScale);
    QVERIFY(View(plot).Visible());

    const QImage picture = Picture(plot);
    QCOMPARE(picture.size(), QSize(600, 400));
    QCOMPARE(BlackColumns(picture, 0, 0, 599).size(), 600);
    QCOMPARE(BlackColumns(picture, 399, 0, 599).size(), 600);
    QCOMPARE(BlackRows(picture, 0, 0, 399).size(), 400);
    QCOMPARE(BlackRows(picture, 599, 0, 399).size(), 400);
    QCOMPARE(BlackColumns(picture, 360, 38, 599).size(), 600 - 39); // energy axis, row H - 40
    QCOMPARE(BlackRows(picture, 39, 0, 364).size(), 361); // value axis down to the energy axis

    QList<int> energyTicks;
    for (int x = 50; x <= 590; x += 54)
        energyTicks.append(x);
    for (int row = 361; row <= 364; ++row)
        QCOMPARE(BlackColumns(picture, row, 40, 598), energyTicks);
    QCOMPARE(BlackColumns(picture, 365, 40, 598).contains(104), false); // tick ends at H - 36
    for (int column = 35; column <= 38; ++column)
        QCOMPARE(BlackRows(picture, column, 1, 359), QList<int>({9, 349}));
    QVERIFY(!IsBlack(picture, 34, 349));

    QVERIFY(HasEnergyLabel(picture, 50, "7000"));
    QVERIFY(HasEnergyLabel(picture, 104, "7100"));
    QVERIFY(HasEnergyLabel(picture, 536, "7900")); // the box of "8000" reaches into the frame
    QVERIFY(HasValueLabel(picture, 349, "0"));
    QVERIFY(HasValueLabel(picture, 9, "1"));
}

// Values -0.37 … 0.41 give ticks 0.1 apart; added up from -0.3 they miss 0 by about 1.4E-20,
// which the label does not show.
void TestPlotRenderer::tickLabelsShowRoundedTicks()
{
    QTemporaryDir dir;
    TXasObjList list;
    TPlotSession plot(list);
    PlotFixture::AddSpectrum(list, dir, "ramp.txt", Ramp(7000, 8000, -0.37, 0.41, 11));
    plot.Plot();
    const QImage picture = Picture(plot);
    const TPlotTransform transform = plot.PlotState().Transform();
    for (const auto &[value, label] :
         {std::pair{-0.3L, "-0,3"}, {-0.1L, "-0,1"}, {0.0L, "0"}, {0.1L, "0,1"}, {0.4L, "0,4"}}) {
        const int row = static_cast<int>(transform.Row(value, picture.height()));
        QVERIFY2(HasValueLabel(picture, row, label), label);
    }
}

void TestPlotRenderer::wideValueLabelsWidenTheLeftMargin_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QStringList>("labels"); // some of them, each on a whole pixel row
    QTest::addColumn<bool>("widened");

    QTest::newRow("0,0121 to 0,0129")
        << 0.0121 << 0.0129 << QStringList{u"0,0121"_s, u"0,0125"_s, u"0,0129"_s} << true;
    QTest::newRow("-0,0129 to -0,0121")
        << -0.0129 << -0.0121 << QStringList{u"-0,0129"_s, u"-0,0125"_s, u"-0,0121"_s} << true;
    QTest::newRow("0 to 1 fits") << 0.0 << 1.0 << QStringList{u"0"_s, u"1"_s} << false;
}

// A label too wide for the margin moves the value axis right until the widest label starts
// inside the frame; the energies fill what is left. Labels that fit change nothing.
void TestPlotRenderer::wideValueLabelsWidenTheLeftMargin()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QStringList, labels);
    QFETCH(bool, widened);

    QTemporaryDir dir;
    TXasObjList list;
    TPlotSession plot(list);
    PlotFixture::AddSpectrum(list, dir, "ramp.txt", Ramp(7000, 8000, low, high, 11));
    plot.Plot();
    const QImage picture = Picture(plot);
    const TPlotState &state = plot.PlotState();

    int axis = 39;
    while (axis < 300 && BlackRows(picture, axis, 0, 359).size() < 360)
        ++axis;
    QVERIFY(widened ? axis > 39 : axis == 39);
    const int widening = axis - 39;
    QCOMPARE(state.EnergyScale, (540.0L - widening) / 1000);
    QCOMPARE(state.Transform().Column(7000), 50 + widening);
    QCOMPARE(state.Transform().Column(8000), 590);
    QCOMPARE(BlackColumns(picture, 360, 38 + widening, 599).size(), 600 - axis);
    QCOMPARE(View(plot).ReadOut().PlotMinEnergy, state.PlotMinEnergy);

    int leftmost = 34;
    for (const QString &label : labels) {
        const long double value = NumberText::StrToFloat(label.toStdString());
        const int row = static_cast<int>(state.Transform().Row(value, picture.height()));
        const std::string text = label.toStdString();
        const int left = axis - 5 - LabelWidth(text);
        leftmost = std::min(leftmost, left);
        QVERIFY2(PlotFixture::ShowsLabel(picture, left, row - LabelHeight() / 2, text, 1, axis - 5),
                 text.c_str());
    }
    QCOMPARE(leftmost >= 1, true);
    if (widened)
        QCOMPARE(leftmost, 1);

    // The vector picture puts every label where the raster picture has it.
    TVectorCanvas canvas(picture.width(), picture.height());
    plot.PaintPlot(canvas);
    std::set<std::pair<long double, std::string>> rasterLabels;
    for (const QString &label : labels)
        rasterLabels.emplace(axis - 5 - LabelWidth(label.toStdString()), label.toStdString());
    int found = 0;
    for (const TVectorPicture::Shape &shape : canvas.Picture().Shapes)
        if (const auto *text = std::get_if<TVectorPicture::Text>(&shape))
            found += rasterLabels.count({text->Left, text->Characters}) > 0;
    QCOMPARE(found, labels.size());
}

void TestPlotRenderer::coloursByListIndexAndLegend()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("sub");
    TXasObjList list;
    TPlotSession plot(list);
    for (int i = 0; i < 11; ++i)
        PlotFixture::AddSpectrum(list, dir, QString("sub/s%1.txt").arg(i),
                                 Ramp(7000, 8000, i, i + 0.5, 20), i == 0 || i == 2 || i == 10);
    plot.Plot();
    const QImage first = Picture(plot);
    plot.Plot();

    QCOMPARE(Picture(plot), first);
    QCOMPARE(PlotFixture::ColoursOf(first),
             std::set<TColor>({clWhite, clBlack, clMaroon, clOlive}));
    const std::vector<THeadlessPlotView::LegendEntry> legend{
        {clMaroon, "s0.txt"}, {clOlive, "s2.txt"}, {clMaroon, "s10.txt"}};
    QVERIFY(View(plot).Legend() == legend);
}

void TestPlotRenderer::laterSpectrumCoversEarlier()
{
    QTemporaryDir dir;
    TXasObjList list;
    TPlotSession plot(list);
    PlotFixture::AddSpectrum(list, dir, "a.txt", Ramp(7000, 8000, 0, 1, 50));
    PlotFixture::AddSpectrum(list, dir, "b.txt", Ramp(7000, 8000, 0, 1, 50));
    plot.Plot();
    QCOMPARE(PlotFixture::ColoursOf(Picture(plot)), std::set<TColor>({clWhite, clBlack, clGreen}));
}

void TestPlotRenderer::errors_data()
{
    QTest::addColumn<QList<int>>("pointCounts"); // one spectrum each, all selected but the first
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("viewCreated");

    QTest::newRow("nothing selected")
        << QList<int>{5} << "Es ist kein Eintrag zum Plotten ausgewählt." << false;
    QTest::newRow("no selected spectrum has points")
        << QList<int>{5, 0, 0} << "Keiner der ausgewählten Einträge enthält Messwerte." << false;
    QTest::newRow("a single point spans no energy")
        << QList<int>{5, 1, 0} << "Gleitkommadivision durch Null" << true;
}

void TestPlotRenderer::errors()
{
    QFETCH(QList<int>, pointCounts);
    QFETCH(QString, message);
    QFETCH(bool, viewCreated);
    QTemporaryDir dir;
    TXasObjList list;
    TPlotSession plot(list);
    for (int i = 0; i < pointCounts.size(); ++i)
        PlotFixture::AddSpectrum(list, dir, QString("s%1.txt").arg(i),
                                 Ramp(7000, 7000 + pointCounts[i], 1, 2, pointCounts[i]), i > 0);

    QCOMPARE(ErrorOf([&] { plot.Plot(); }), message);

    QCOMPARE(plot.PlotForm() != nullptr, viewCreated);
    if (viewCreated) {
        QVERIFY(!View(plot).Visible());
        QVERIFY(View(plot).Legend().empty());
        QCOMPARE(Picture(plot).size(), QSize(600, 400));
        QCOMPARE(PlotFixture::ColoursOf(Picture(plot)), std::set<TColor>{clWhite});
        QCOMPARE(plot.PlotState().PlotMinEnergy,
                 7000.0L); // the unwidened ranges of the single point
        QCOMPARE(plot.PlotState().PlotMaxEnergy, 7000.0L);
        QCOMPARE(plot.PlotState().PlotMinValue, 1.0L);
        QCOMPARE(plot.PlotState().PlotMaxValue, 1.0L);
    } else {
        QCOMPARE(plot.PlotState().PlotMinEnergy, 0.0L);
        QCOMPARE(plot.PlotState().PlotMaxValue, 0.0L);
    }
    QCOMPARE(plot.PlotState().EnergyScale, 0.0L);
}

void TestPlotRenderer::nothingSelectedKeepsThePreviousPlot()
{
    QTemporaryDir dir;
    TXasObjList list;
    TPlotSession plot(list);
    TXasObject &xas = PlotFixture::AddSpectrum(list, dir, "ramp.txt", Ramp(7000, 8000, 0, 1, 11));
    plot.Plot();
    const QImage picture = Picture(plot);
    const auto legend = View(plot).Legend();
    const TPlotTransform transform = plot.PlotState().Transform();

    xas.SetSelected(false);
    QCOMPARE(ErrorOf([&] { plot.Plot(); }), "Es ist kein Eintrag zum Plotten ausgewählt.");
    QCOMPARE(Picture(plot), picture);
    QVERIFY(View(plot).Legend() == legend);
    QCOMPARE(plot.PlotState().Transform().PlotMinEnergy, transform.PlotMinEnergy);
    QCOMPARE(plot.PlotState().Transform().ValueScale, transform.ValueScale);
}

// The post-edge curve x² fitted to (1, 1), (2, 4), (3, 9) is looked at only at the first and last
// energies for the value range; at the energy 1e10 in between, its row is far beyond any integer.
void TestPlotRenderer::failureWhileDrawingTheCurves()
{
    QTemporaryDir dir;
    TXasObjList list;
    TPlotSession plot(list);
    PlotFixture::AddSpectrum(list, dir, "plain.txt", Ramp(0, 4, 0, 16, 5));
    TXasObject &wild = PlotFixture::AddSpectrum(
        list, dir, "wild.txt", {{0, 0}, {1, 1}, {2, 4}, {3, 9}, {1e10, 0}, {4, 0}});
    wild.Set(&TSpectrumSettings::PlotNormPost, true);
    wild.Set(&TSpectrumSettings::NormPostRangeA, -1);
    wild.Set(&TSpectrumSettings::NormPostRangeB, 2.5);
    plot.ShowMarker(2);

    QCOMPARE(ErrorOf([&] { plot.Plot(); }), "Ungültige Gleitkommaoperation");

    QVERIFY(!plot.PlotState().MarkerVisible);
    QVERIFY(!View(plot).Visible());
    const std::vector<THeadlessPlotView::LegendEntry> legend{{clMaroon, "plain.txt"}};
    QVERIFY(View(plot).Legend() == legend);
    QVERIFY(PlotFixture::ColoursOf(Picture(plot)).count(clMaroon));
}

void TestPlotRenderer::manyCurvesDrawnInListOrder_data()
{
    QTest::addColumn<int>("failing"); // the list index of the spectrum that fails, or -1
    QTest::addColumn<int>("lastDrawn");
    QTest::newRow("all drawn") << -1 << 69;
    QTest::newRow("a failure in the second group of curves") << 66 << 65;
}

// Curves enough to be drawn on several threads, all on one line: each covers the ones before it,
// so the colour that shows is the last one drawn. After a failing spectrum (as in the test above)
// nothing more is drawn and the legend ends before it.
void TestPlotRenderer::manyCurvesDrawnInListOrder()
{
    QFETCH(int, failing);
    QFETCH(int, lastDrawn);
    QTemporaryDir dir;
    TXasObjList list;
    TPlotSession plot(list);
    for (int i = 0; i < 70; ++i) {
        if (i != failing) {
            PlotFixture::AddSpectrum(list, dir, QString("s%1.txt").arg(i), Ramp(0, 4, 0, 16, 1000));
            continue;
        }
        TXasObject &wild = PlotFixture::AddSpectrum(
            list, dir, "wild.txt", {{0, 0}, {1, 1}, {2, 4}, {3, 9}, {1e10, 0}, {4, 0}});
        wild.Set(&TSpectrumSettings::PlotNormPost, true);
        wild.Set(&TSpectrumSettings::NormPostRangeA, -1);
        wild.Set(&TSpectrumSettings::NormPostRangeB, 2.5);
    }

    QCOMPARE(ErrorOf([&] { plot.Plot(); }), failing < 0 ? "" : "Ungültige Gleitkommaoperation");

    const QImage picture = Picture(plot);
    const std::set<TColor> colours = PlotFixture::ColoursOf(picture);
    QVERIFY(colours.count(TPlotRenderer::CurveColors[lastDrawn % TPlotRenderer::CurveColorCount]));
    QVERIFY(!colours.count(
        TPlotRenderer::CurveColors[(lastDrawn + 1) % TPlotRenderer::CurveColorCount]));
    const auto legend = View(plot).Legend();
    QCOMPARE(legend.size(), size_t(lastDrawn + 1));
    for (int i = 0; i <= lastDrawn; ++i)
        QCOMPARE(legend[i].Name, "s" + std::to_string(i) + ".txt");
}

void TestPlotRenderer::zoomSizes_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<QSize>("size");

    QTest::newRow("75") << 75 << QSize(450, 300);
    QTest::newRow("125") << 125 << QSize(750, 500);
    QTest::newRow("500") << 500 << QSize(3000, 2000);
    QTest::newRow("20 is held at 50") << 20 << QSize(300, 200);
    QTest::newRow("525 is held at 500") << 525 << QSize(3000, 2000);
}

void TestPlotRenderer::zoomSizes()
{
    QFETCH(int, percent);
    QFETCH(QSize, size);
    QTemporaryDir dir;
    TXasObjList list;
    TPlotSession plot(list);
    PlotFixture::AddSpectrum(list, dir, "ramp.txt", Ramp(7000, 8000, 0, 1, 11));
    PlotFixture::AddSpectrum(list, dir, "off.txt", Ramp(7000, 8000, 0, 1, 11), false);
    plot.Plot();

    View(plot).RequestZoom(percent);

    QCOMPARE(QSize(plot.PlotState().PlotWidth, plot.PlotState().PlotHeight), size);
    QCOMPARE(Picture(plot).size(), size);
}

namespace {

// An absorption edge at 7400 on a bent background.
Points Edge(long double height)
{
    Points points;
    for (int i = 0; i < 200; ++i) {
        const long double e = 7000 + 5 * i;
        const long double above = e - 7400;
        const long double jump = above > 0 ? height + 2e-4L * above - 1e-7L * above * above : 0;
        points.emplace_back(e, 0.1L + 1e-4L * (e - 7000) + 1e-6L * (e - 7000) * (e - 7000) + jump);
    }
    return points;
}

TXasObject &AddEdge(TXasObjList &list, const QTemporaryDir &dir, const QString &name,
                    long double height)
{
    return PlotFixture::AddSpectrum(list, dir, name, Edge(height));
}

TXasObject &AddNormalised(TXasObjList &list, const QTemporaryDir &dir, const QString &name,
                          long double height)
{
    TXasObject &xas = AddEdge(list, dir, name, height);
    xas.Set(&TSpectrumSettings::NormPre, true);
    xas.Set(&TSpectrumSettings::NormPost, true);
    xas.Set(&TSpectrumSettings::NormPreRangeA, 7000);
    xas.Set(&TSpectrumSettings::NormPreRangeB, 7300);
    xas.Set(&TSpectrumSettings::NormPostRangeA, 7500);
    xas.Set(&TSpectrumSettings::NormPostRangeB, 8000);
    return xas;
}

enum class Change { None, Negate, Shift, PreRange, Append, ReplaceFirst };

// Changes the measured numbers behind the spectrum's back, which nothing in the program does: a
// ramp added to the numerator column shows only where the values are computed again.
void ChangeDataUnnoticed(TXasObject &xas)
{
    auto &table = const_cast<TValueTable &>(xas.Data().Values);
    for (size_t i = 0; i < xas.PointCount(); ++i)
        table.ReservedRow(i).Set(1, table[i][1] + 0.01L * i);
}

} // namespace

void TestPlotRenderer::zoomShowsAnOrdinaryRender_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("settings unchanged") << int(Change::None);
    QTest::newRow("negated") << int(Change::Negate);
    QTest::newRow("shifted") << int(Change::Shift);
    QTest::newRow("pre-edge range moved") << int(Change::PreRange);
    QTest::newRow("spectrum appended") << int(Change::Append);
    QTest::newRow("first removed, another appended") << int(Change::ReplaceFirst);
}

// The zoom re-render and an ordinary render at the zoomed size give the same picture.
void TestPlotRenderer::zoomShowsAnOrdinaryRender()
{
    QFETCH(int, change);
    QTemporaryDir dir;
    TXasObjList list;
    TPlotSession plot(list);
    AddNormalised(list, dir, "a.txt", 1);
    AddEdge(list, dir, "b.txt", 2);
    plot.Plot();

    switch (Change(change)) {
    case Change::None:
        break;
    case Change::Negate:
        list.Xas(1).Set(&TSpectrumSettings::Negate, true);
        break;
    case Change::Shift:
        list.Xas(0).Set(&TSpectrumSettings::Shift, 20);
        break;
    case Change::PreRange:
        list.Xas(0).Set(&TSpectrumSettings::NormPreRangeB, 7150);
        break;
    case Change::Append:
        AddNormalised(list, dir, "c.txt", 3);
        break;
    case Change::ReplaceFirst:
        list.RemoveAt(0);
        AddEdge(list, dir, "a.txt", 1);
        break;
    }
    plot.Zoom(75);
    const QImage zoomed = Picture(plot);
    const auto zoomedLegend = View(plot).Legend();
    plot.Plot();

    QCOMPARE(zoomed, Picture(plot));
    QVERIFY(zoomedLegend == View(plot).Legend());
}

// Values stored by the render are what a zoom with unchanged settings draws, and their fits do
// not run again: numbers changed behind the spectrum's back do not show and the coefficients
// stay, until "Plotten" fits and computes afresh.
void TestPlotRenderer::zoomReusesTheStoredValues()
{
    QTemporaryDir dir;
    TXasObjList list;
    TPlotSession plot(list);
    TXasObject &xas = AddNormalised(list, dir, "a.txt", 1);
    plot.Plot();
    const long double maxValue = plot.PlotState().PlotMaxValue;
    const TSpectrumSettings fitted = xas.Settings();

    ChangeDataUnnoticed(xas);
    plot.Zoom(100);
    QCOMPARE(plot.PlotState().PlotMaxValue, maxValue);
    QVERIFY(xas.Settings() == fitted);

    plot.Plot();
    QVERIFY(plot.PlotState().PlotMaxValue != maxValue);
    QVERIFY(!(xas.Settings() == fitted));
}

void TestPlotRenderer::zoomRecomputesAfterAnyChange_data()
{
    QTest::addColumn<int>("change"); // index into the settings table, -1 for none
    QTest::newRow("nothing changed") << -1;
    const auto fields = SpectrumSettingsTable::Fields();
    for (int i = 0; i < int(fields.size()); ++i)
        QTest::newRow(fields[size_t(i)].key) << i;
}

// Numbers changed behind the spectrum's back after a render do not show in a zoom while nothing
// changed; after any change of a setting or a coefficient the zoom computes the values afresh
// and shows what an ordinary render shows.
void TestPlotRenderer::zoomRecomputesAfterAnyChange()
{
    QFETCH(int, change);
    QTemporaryDir dir;
    TXasObjList list;
    TPlotSession plot(list);
    TXasObject &xas = AddEdge(list, dir, "a.txt", 1);
    xas.Set(&TSpectrumSettings::NormPreRangeA, 7000);
    xas.Set(&TSpectrumSettings::NormPreRangeB, 7300);
    xas.Set(&TSpectrumSettings::NormPostRangeA, 7500);
    xas.Set(&TSpectrumSettings::NormPostRangeB, 8000);
    plot.Plot();
    ChangeDataUnnoticed(xas);

    if (change >= 0) {
        TSpectrumSettings changed = xas.Settings();
        SettingsTableSupport::ChangeSetting(SpectrumSettingsTable::Fields()[size_t(change)],
                                            changed);
        xas.SetSettings(changed);
    }
    plot.Zoom(100);
    const QImage zoomed = Picture(plot);
    plot.Plot();
    QCOMPARE(zoomed == Picture(plot), change >= 0);
}

void TestPlotRenderer::zoomWithNothingSelected()
{
    QTemporaryDir dir;
    TXasObjList list;
    TPlotSession plot(list);
    TXasObject &xas = PlotFixture::AddSpectrum(list, dir, "ramp.txt", Ramp(7000, 8000, 0, 1, 11));
    plot.Plot();
    const QImage picture = Picture(plot);
    xas.SetSelected(false);

    QCOMPARE(ErrorOf([&] { plot.Zoom(200); }), "Es ist kein Eintrag zum Plotten ausgewählt.");
    QCOMPARE(QSize(plot.PlotState().PlotWidth, plot.PlotState().PlotHeight), QSize(1200, 800));
    QCOMPARE(Picture(plot), picture);
}

// Enough points for the spectra to be fitted and computed on several threads. The second one
// fails; the first keeps its new coefficients and the third its old ones, as fitting them one
// after the other leaves them.
void TestPlotRenderer::failingFitsAsInTurn()
{
    QTemporaryDir dir;
    TXasObjList list;
    TPlotSession plot(list);
    for (int i = 0; i < 3; ++i) {
        TXasObject &xas = PlotFixture::AddSpectrum(list, dir, QString("s%1.txt").arg(i),
                                                   Ramp(7000, 8000, 1, 2, 15000));
        xas.Set(&TSpectrumSettings::NormPre, true);
        xas.Set(&TSpectrumSettings::NormPreRangeA, 7000);
        xas.Set(&TSpectrumSettings::NormPreRangeB,
                i == 1 ? 7000 : 7300); // nothing to fit for the second
        xas.Set(&TSpectrumSettings::PreSlope, 7);
        xas.Set(&TSpectrumSettings::PreIntercept, 8);
    }
    QCOMPARE(ErrorOf([&] { plot.Plot(); }), "Ungültige Gleitkommaoperation");
    QVERIFY(list.Xas(0).Settings().PreSlope != 7);
    QCOMPARE(list.Xas(1).Settings().PreSlope, 7.0L);
    QCOMPARE(list.Xas(2).Settings().PreSlope, 7.0L);
    QCOMPARE(list.Xas(2).Settings().PreIntercept, 8.0L);
    QVERIFY(list.Xas(1).Settings().NormPre && list.Xas(2).Settings().NormPre);
    QVERIFY(plot.PlotForm() == nullptr);
}

// The second and the third spectrum fail in their values (ln 0, ln of a negative number): the
// error is the second's, and the ranges hold what taking the spectra in turn leaves: the
// energies of the first two, the values of the first.
void TestPlotRenderer::failingValuesAsInTurn()
{
    QTemporaryDir dir;
    TXasObjList list;
    TPlotSession plot(list);
    PlotFixture::AddSpectrum(list, dir, "s0.txt", Ramp(7000, 8000, 0, 1, 20000));
    Points zero = Ramp(6900, 8100, 1, 2, 20000);
    zero[5000].second = 0;
    PlotFixture::AddSpectrum(list, dir, "s1.txt", zero).Set(&TSpectrumSettings::Ln, true);
    Points negative = Ramp(6000, 9000, 1, 2, 20000);
    negative[100].second = -1;
    PlotFixture::AddSpectrum(list, dir, "s2.txt", negative).Set(&TSpectrumSettings::Ln, true);

    QCOMPARE(ErrorOf([&] { plot.Plot(); }), "Gleitkommadivision durch Null");
    QCOMPARE(plot.PlotState().PlotMinEnergy, 6900.0L);
    QCOMPARE(plot.PlotState().PlotMaxEnergy, 8100.0L);
    QCOMPARE(plot.PlotState().PlotMinValue, 0.0L);
    QCOMPARE(plot.PlotState().PlotMaxValue, 1.0L);
    QCOMPARE(plot.PlotState().EnergyScale, 0.0L);
}

QTEST_GUILESS_MAIN(TestPlotRenderer)
#include "tst_plotrenderer.moc"
