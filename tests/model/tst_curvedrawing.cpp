/*
 * Checks the drawing of spectra by comparing pictures pixel by pixel. For the averaged curve and
 * the single segment, the expected picture is a polyline through vertices worked out by hand,
 * drawn on a canvas of the same size. The search for the column an energy falls into is compared
 * with plain counting, on chosen and on random transforms. The last tests draw whole spectra
 * through TXasObject and look at the colours of the normalisation lines, of the curve and of the
 * background.
 */
#include "PlotFixture.h"

#include "model/TCurveDrawing.h"

#include <QList>
#include <QPoint>
#include <QTest>

#include <climits>
#include <cmath>
#include <random>

using PlotFixture::Points;

namespace {

constexpr TColor CurveColor = clTeal;

// The picture that MoveTo(first vertex) and LineTo(each further vertex) give.
QImage Polyline(int width, int height, const QList<QPoint> &vertices, TColor colour = CurveColor)
{
    TBitmap bitmap(width, height);
    TCanvas &canvas = bitmap.Canvas();
    canvas.Pen.Color = colour;
    canvas.MoveTo(vertices.front().x(), vertices.front().y());
    for (qsizetype i = 1; i < vertices.size(); ++i)
        canvas.LineTo(vertices[i].x(), vertices[i].y());
    // The copy owns its pixels, so the picture outlives the local bitmap.
    return BitmapImage(bitmap).copy();
}

// The first column whose bound lies above the energy, counted up one by one.
std::int64_t CountedColumn(const TPlotTransform &transform, long double energy, std::int64_t from)
{
    // The bound is computed in the form c / scale + offset and not solved for c, since rounding
    // could shift the result by a column. An energy on a bound goes on to the next column: with
    // offset 100 and scale 4, 100.25 equals bound 1 and gives 2. The scale must be positive, or
    // the loop would not end.
    std::int64_t c = from;
    while (static_cast<long double>(c) / transform.EnergyScale + transform.PlotMinEnergy <= energy)
        ++c;
    return c;
}

bool HasColour(const QImage &image, int x, int y, TColor colour)
{
    return QRgbToTColor(image.pixel(x, y)) == colour;
}

} // namespace

class TestCurveDrawing : public QObject
{
    Q_OBJECT

private slots:
    void columnAveraging_data();
    void columnAveraging();
    void startColumnEqualsCount_data();
    void startColumnEqualsCount();
    void startColumnEqualsCountOnRandomTransforms();
    void segmentEndsAfterLastEnergy();
    void linesUnderTheSpectrum_data();
    void linesUnderTheSpectrum();
    void spectrumWithoutPointsDrawsNothing();
};

// Transform: column bounds 100 + c / 4, rows height - 1 - Round(value).
void TestCurveDrawing::columnAveraging_data()
{
    QTest::addColumn<QList<double>>("energies");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<QPoint>>("vertices");

    // Energy 100 equals bound 0 and lands in column 1, 100.25 in column 2. With height 20 the
    // value 1 gives row 19 - 1 = 18. The first vertex is doubled: the start point is followed by
    // the mean of the first column.
    QTest::newRow("energy on a bound goes to the next column")
        << QList<double>{100, 100.25, 100.5, 100.75} << QList<double>{1, 3, 5, 7} << 20
        << QList<QPoint>{{1, 18}, {1, 18}, {2, 16}, {3, 14}, {4, 12}};
    // The curve starts at the first value, 2, in row 17. The mean of 2 and 4 is 3 and gives row
    // 16, and the next vertex is at column 13, as 103 equals bound 12.
    QTest::newRow("mean per column, empty columns bridged")
        << QList<double>{100, 100.1, 103} << QList<double>{2, 4, 9} << 20
        << QList<QPoint>{{1, 17}, {1, 16}, {13, 10}};
    // Bound 21 is 105.25, above the later energies too, so the three values share one column with
    // mean 3.
    QTest::newRow("falling energies make one vertical segment")
        << QList<double>{105, 104, 103} << QList<double>{1, 2, 6} << 30
        << QList<QPoint>{{21, 18}, {21, 16}};
    // The third point would fall into column 3, outside a picture with columns 0 to 2.
    QTest::newRow("stops at the right edge")
        << QList<double>{100, 100.25, 100.5} << QList<double>{1, 3, 19} << 3
        << QList<QPoint>{{1, 18}, {1, 18}, {2, 16}};
    // 2.5 rounds to 2 and gives row 17, while 3.5 rounds to 4 and gives row 15.
    QTest::newRow("halves round to even rows")
        << QList<double>{100, 100.25, 100.5} << QList<double>{2.5, 3.5, 0} << 20
        << QList<QPoint>{{1, 17}, {1, 17}, {2, 15}, {3, 19}};
    QTest::newRow("a single point draws nothing")
        << QList<double>{100.3} << QList<double>{4} << 20 << QList<QPoint>{{2, 15}, {2, 15}};
}

void TestCurveDrawing::columnAveraging()
{
    QFETCH(QList<double>, energies);
    QFETCH(QList<double>, values);
    QFETCH(int, width);
    QFETCH(QList<QPoint>, vertices);
    const int height = 20;

    TBitmap bitmap(width, height);
    TCurveDrawing drawing(bitmap.Canvas(), {100, 0, 4, 1});
    drawing.DrawAveraged(
        CurveColor, energies.size(), [&](size_t i) -> long double { return energies[i]; },
        [&](size_t i) -> long double { return values[i]; });

    QCOMPARE(BitmapImage(bitmap), Polyline(width, height, vertices));
    QCOMPARE(bitmap.Canvas().Pen.Color, CurveColor);
}

void TestCurveDrawing::startColumnEqualsCount_data()
{
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("energy");
    QTest::addColumn<int>("from");

    QTest::newRow("energy on a bound") << 100.0 << 4.0 << 100.25 << 0;
    QTest::newRow("energy below column 0") << 100.0 << 4.0 << 42.0 << 0;
    QTest::newRow("energy below the from column") << 100.0 << 4.0 << 100.3 << 5;
    QTest::newRow("bound not exact in binary") << 0.1 << 10.0 << 0.3 << 0;
    QTest::newRow("thirds") << 0.0 << 3.0 << 7.0 / 3.0 << 0;
    // Energy 7000 lies at column 50 up to rounding, so the last bits decide between 50 and 51.
    QTest::newRow("plot transform of 7000 to 8000") << 7000 - 50 / 0.54 << 0.54 << 7000.0 << 0;
    // Near 1e20 the bounds move in steps of the offset's resolution, far from (E - offset) * scale.
    QTest::newRow("offset swamps the columns") << 1e20 << 1.0 << 1e20 + 4096 << 0;
    // The plain count takes about 65.5 million steps here.
    QTest::newRow("offset swamps many columns") << 1e20 << 1000.0 << 1e20 + 65536 << 0;
}

void TestCurveDrawing::startColumnEqualsCount()
{
    QFETCH(double, offset);
    QFETCH(double, scale);
    QFETCH(double, energy);
    QFETCH(int, from);
    const TPlotTransform transform{offset, 0, scale, 1};
    QCOMPARE(transform.FirstColumnAbove(energy, from, INT_MAX),
             CountedColumn(transform, energy, from));
}

void TestCurveDrawing::startColumnEqualsCountOnRandomTransforms()
{
    std::mt19937_64 random(20240615);
    std::uniform_real_distribution<double> exponent(-3, 3);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int run = 0; run < 2000; ++run) {
        const long double scale = std::pow(10.0L, exponent(random));
        const long double offset = (unit(random) - 0.5) * std::pow(10.0L, 6 * unit(random));
        // Columns below 1000 keep the counting short.
        const long double column = 1000 * unit(random);
        long double energy = offset + column / scale;
        // Also energies exactly on a bound and one step below it.
        if (run % 3 == 1)
            energy = std::floor(column) / scale + offset;
        else if (run % 3 == 2)
            energy = std::nextafter(std::floor(column) / scale + offset, -INFINITY);
        // The energies on a bound were formed as column / scale + offset, the same order of
        // operations as in CountedColumn, so they equal the computed bound bit for bit.
        const TPlotTransform transform{offset, 0, scale, 1};
        QCOMPARE(transform.FirstColumnAbove(energy, 0, INT_MAX),
                 CountedColumn(transform, energy, 0));
    }
}

// The segment runs to the column after its last energy, beyond the picture if need be.
void TestCurveDrawing::segmentEndsAfterLastEnergy()
{
    TBitmap bitmap(10, 20);
    TCurveDrawing drawing(bitmap.Canvas(), {100, 0, 4, 1});
    // Energy 110 equals bound 40 and so ends at column 41; value 41 gives row 19 - 41 = -22.
    // Cutting the end to the picture first would change the slope and thus the visible pixels.
    drawing.DrawSegment(clBlack, 100, 1, 110, 41);
    QCOMPARE(BitmapImage(bitmap), Polyline(10, 20, {{1, 18}, {41, -22}}, clBlack));
}

// Energies 0 … 9 at columns 2 … 11 (bounds c - 1), rows 11 - value.
void TestCurveDrawing::linesUnderTheSpectrum_data()
{
    QTest::addColumn<double>("lineValue");
    QTest::addColumn<double>("postValue");
    QTest::addColumn<double>("curveValue");

    QTest::newRow("apart") << 2.0 << 8.0 << 5.0;
    QTest::newRow("curve over the line") << 2.0 << 8.0 << 2.0;
    QTest::newRow("curve over the post-edge curve") << 2.0 << 8.0 << 8.0;
}

void TestCurveDrawing::linesUnderTheSpectrum()
{
    QFETCH(double, lineValue);
    QFETCH(double, postValue);
    QFETCH(double, curveValue);
    QTemporaryDir dir;
    Points points;
    for (int e = 0; e < 10; ++e)
        points.emplace_back(e, curveValue);
    TXasObjList list;
    TXasObject &xas = PlotFixture::AddSpectrum(list, dir, "flat.txt", points);
    // With the slope and the higher coefficients left at zero, the intercept and PostC0 give level
    // lines.
    xas.Set(&TSpectrumSettings::PlotNormPre, true);
    xas.Set(&TSpectrumSettings::PreIntercept, lineValue);
    xas.Set(&TSpectrumSettings::PlotNormPost, true);
    xas.Set(&TSpectrumSettings::PostC0, postValue);

    TBitmap bitmap(14, 12);
    xas.Draw(bitmap.Canvas(), CurveColor, -1, 0, 1, 1);

    // Where a line and the curve share a row, the curve's colour must win, so the curve has to be
    // drawn last.
    const auto rowColour = [&](double value) { return value == curveValue ? CurveColor : clBlack; };
    const QImage image = BitmapImage(bitmap);
    for (const double value : {lineValue, postValue, curveValue}) {
        const int row = 11 - static_cast<int>(value);
        // The energies reach column 11, but LineTo leaves out its end pixel, so the coloured part
        // stops at 10.
        for (int x = 0; x < image.width(); ++x)
            QVERIFY2(HasColour(image, x, row, x >= 2 && x <= 10 ? rowColour(value) : clWhite),
                     qPrintable(QString("column %1, row %2").arg(x).arg(row)));
    }
    // Drawing the black lines must not leave its pen behind.
    QCOMPARE(bitmap.Canvas().Pen.Color, CurveColor);
    QCOMPARE(bitmap.Canvas().Pen.Mode, pmCopy);
}

void TestCurveDrawing::spectrumWithoutPointsDrawsNothing()
{
    QTemporaryDir dir;
    TXasObjList list;
    TXasObject &xas = PlotFixture::AddSpectrum(list, dir, "empty.txt", {});
    // Even with the line switched on, there are no energies for it to run over.
    xas.Set(&TSpectrumSettings::PlotNormPre, true);
    TBitmap bitmap(10, 10);
    xas.Draw(bitmap.Canvas(), CurveColor, 0, 0, 1, 1);
    QCOMPARE(PlotFixture::ColoursOf(BitmapImage(bitmap)), std::set<TColor>{clWhite});
}

QTEST_GUILESS_MAIN(TestCurveDrawing)
#include "tst_curvedrawing.moc"
