/*
 * Checks a spectrum's two fits, a straight line over the pre range and a parabola over the post
 * range, against a second implementation and against coefficients worked out by hand. A test
 * writes a text file, builds a TXasObject from it, sets ranges and flags, runs FitPreLine,
 * FitPostCurve or UpdateFits, and reads the coefficients back through Settings(). The functions in
 * Reference fix the order of every operation, so that results can be compared for equality and not
 * just closeness. Failing fits are covered too: the message raised, and the coefficients that must
 * stay as they were.
 */
#include "model/TXasObject.h"
#include "platform/Exceptions.h"

#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using EnergyList = QList<long double>;

namespace {

// A straightforward transcription of the fitting steps, to check the program's fits against
// bit for bit.
namespace Reference {

// Both vectors grow together in Select, so x[i] and y[i] belong to one point; Line and Parabola
// take their count from x alone.
struct Points
{
    std::vector<long double> x, y;
};

// Points i0+1 … k of rising energies, as the fits select them.
Points Select(const std::vector<long double> &energies, const std::vector<long double> &values,
              long double a, long double b)
{
    // With energies 1 to 6, a = 2 and b = 4, the first loop stops at index 1 (energy 2), and the
    // second stores 3 and then 4, where 4 < 4 ends it. The point at which the first loop stops is
    // not stored, while the first point at or above b is.
    Points p;
    // Index of the last point, so at least one energy is needed. Both loops stop at h, which means
    // the last energy is never compared with a or b, though its point can still be stored.
    const size_t h = energies.size() - 1;
    size_t i = 0;
    while (i < h && energies[i] < a)
        i = i + 1;
    while (i < h && energies[i] < b) {
        // Stepping before storing is what shifts the selection by one: the comparison is made on
        // point i, and the point after it is taken. Point 0 can therefore never be part of a fit.
        i = i + 1;
        p.x.push_back(energies[i]);
        p.y.push_back(values[i]);
    }
    return p;
}

void Line(const Points &p, long double &slope, long double &intercept)
{
    // Two passes: first the means, then the sums of the centred products. Merging the loops or
    // using a closed formula would be the same mathematics but could round differently, and the
    // comparisons with the program's fit would no longer hold to the last bit. Two points with
    // different energies are the least that give a slope; with one, sxx is 0.
    const size_t m = p.x.size();
    long double sumX = 0, sumY = 0;
    for (size_t i = 0; i < m; ++i)
        sumX = sumX + p.x[i];
    for (size_t i = 0; i < m; ++i)
        sumY = sumY + p.y[i];
    const long double meanX = sumX / m;
    const long double meanY = sumY / m;
    long double sxx = 0, sxy = 0;
    for (size_t i = 0; i < m; ++i)
        sxx = sxx + (p.x[i] - meanX) * (p.x[i] - meanX);
    for (size_t i = 0; i < m; ++i)
        sxy = sxy + (p.x[i] - meanX) * (p.y[i] - meanY);
    slope = sxy / sxx;
    // The line passes through the mean point, so the intercept follows from the rounded slope and
    // has to be computed after it.
    intercept = meanY - slope * meanX;
}

void Parabola(const Points &p, long double &c2, long double &c1, long double &c0)
{
    // Builds the normal equations of y = c2·x² + c1·x + c0 and solves them by elimination without
    // exchanging rows. The sums s4 to s0 are those of x⁴ down to x⁰, and t2 to t0 those of x²·y,
    // x·y and y. At least three points with different energies are needed for a unique solution.
    const size_t m = p.x.size();
    long double s4 = 0, s3 = 0, s2 = 0, t2 = 0, s1 = 0, t1 = 0, t0 = 0;
    for (size_t i = 0; i < m; ++i) {
        // The fourth power is formed as the square of x², and the cube below as x·(x·x). Another
        // grouping may round differently in the last bit, so the brackets are part of what is
        // being compared.
        const long double x2 = p.x[i] * p.x[i];
        s4 = s4 + x2 * x2;
    }
    for (size_t i = 0; i < m; ++i)
        s3 = s3 + p.x[i] * (p.x[i] * p.x[i]);
    for (size_t i = 0; i < m; ++i)
        s2 = s2 + p.x[i] * p.x[i];
    for (size_t i = 0; i < m; ++i)
        t2 = t2 + (p.x[i] * p.x[i]) * p.y[i];
    for (size_t i = 0; i < m; ++i)
        s1 = s1 + p.x[i];
    for (size_t i = 0; i < m; ++i)
        t1 = t1 + p.x[i] * p.y[i];
    for (size_t i = 0; i < m; ++i)
        t0 = t0 + p.y[i];
    // The sum of x⁰ is the number of points, here already converted to long double.
    const long double s0 = m;

    // Each row holds the factors of c2, c1 and c0 and then the right-hand side. The matrix is
    // symmetric, which is why s3, s2 and s1 appear in more than one row.
    long double a1 = s4, b1 = s3, k1 = s2, r1 = t2;
    long double a2 = s3, b2 = s2, k2 = s1, r2 = t1;
    long double a3 = s2, b3 = s1, k3 = s0, r3 = t0;
    // Row 1 is scaled so that its first factor is 1; a1 itself keeps its old value because it is
    // not read again. Rows 2 and 3 then lose their c2 term by subtracting multiples of row 1.
    b1 = b1 / a1;
    k1 = k1 / a1;
    r1 = r1 / a1;
    b2 = b2 - a2 * b1;
    k2 = k2 - a2 * k1;
    r2 = r2 - a2 * r1;
    b3 = b3 - a3 * b1;
    k3 = k3 - a3 * k1;
    r3 = r3 - a3 * r1;
    // Row 2 is scaled in the same way, and c1 is removed from row 1 as well as from row 3.
    // Afterwards rows 1 and 2 depend on c0 alone besides their own unknown.
    k2 = k2 / b2;
    r2 = r2 / b2;
    k1 = k1 - b1 * k2;
    r1 = r1 - b1 * r2;
    k3 = k3 - b3 * k2;
    r3 = r3 - b3 * r2;
    // Row 3 now holds c0 only, so it has to be solved first; the other two coefficients are found
    // by inserting it into their rows.
    c0 = r3 / k3;
    c2 = r1 - k1 * c0;
    c1 = r2 - k2 * c0;
}

} // namespace Reference

// The tolerance is relative to the expected value, so an expected 0 would accept nothing but an
// exact 0. A NaN fails, since every comparison with it is false.
bool Near(long double actual, long double expected, long double relative)
{
    return std::abs(actual - expected) <= relative * std::abs(expected);
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data fills the table for the slot of the same name, which then runs once per row and fetches
// the columns by the names given there.
class TestFits : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test and before each data row, so no row sees files left by
    // another.
    void init();

    void pointSelection_data();
    void pointSelection();
    void curveUsesPostRange();
    void lineThroughTwoPoints();
    void parabolaThroughThreePoints();
    void handComputedFits();
    void realFileMatchesReference();
    void fitsSampleUnnormalisedValues();
    void onlyPlotNormPre();
    void onlyNormPost();
    void failingFits_data();
    void failingFits();
    void spectrumWithoutPoints_data();
    void spectrumWithoutPoints();
    void longSpectrumFitsSideBySide_data();
    void longSpectrumFitsSideBySide();
    void longScanSelectsAsInOrder_data();
    void longScanSelectsAsInOrder();

private:
    // Column 0 the energies, column 1 the values; numerator {1}.
    std::unique_ptr<TXasObject> Spectrum(const EnergyList &energies, const EnergyList &values);

    // Held as a member so that the directory lasts as long as the test that uses its files;
    // replacing it in init() deletes the previous one with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFits::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Writes one row per energy, so values must have at least as many entries as energies. The numbers
// go through ExactText because the tests compare coefficients to the last bit, and a shortened
// decimal would change the input. Each call writes the same file name within the test's directory.
std::unique_ptr<TXasObject> TestFits::Spectrum(const EnergyList &energies, const EnergyList &values)
{
    QList<QByteArray> rows;
    for (qsizetype i = 0; i < energies.size(); ++i)
        rows.append(TestSupport::ExactText(energies[i]) + " " + TestSupport::ExactText(values[i]));
    auto xas = std::make_unique<TXasObject>(
        TestSupport::WriteFile(*m_dir, "spectrum.txt", TestSupport::SpectrumText(2, rows)));
    xas->SetNumerator(1, true);
    return xas;
}

// Which points a fit uses shows in the value store: only they are computed.
void TestFits::pointSelection_data()
{
    QTest::addColumn<EnergyList>("energies");
    QTest::addColumn<long double>("a");
    QTest::addColumn<long double>("b");
    QTest::addColumn<EnergyList>("used");

    // Energies double as point labels in this table: the column "used" lists the energies of the
    // points that the fit has to take.
    const EnergyList oneToSix{1, 2, 3, 4, 5, 6};
    QTest::newRow("A=2 B=4") << oneToSix << 2.0L << 4.0L << EnergyList{3, 4};
    QTest::newRow("A=0.5 B=4: point 0 never used")
        << oneToSix << 0.5L << 4.0L << EnergyList{2, 3, 4};
    QTest::newRow("A=2 B=10: last point used")
        << oneToSix << 2.0L << 10.0L << EnergyList{3, 4, 5, 6};
    // The scan skips 1 and 2 and stops at 3, the first energy not below 2.5. Comparing 3 and 4
    // with 4.5 brings in 4 and 5, so 3 is left out although it lies in the range, and 5 is used
    // although it lies above it.
    QTest::newRow("A=2.5 B=4.5") << oneToSix << 2.5L << 4.5L << EnergyList{4, 5};
    QTest::newRow("energy equal to B is used") << oneToSix << 0.5L << 3.0L << EnergyList{2, 3};
    QTest::newRow("A=4 B=10") << oneToSix << 4.0L << 10.0L << EnergyList{5, 6};
    // The scan stops at energy 3; then 3, 4 and 5 are found below 10 and bring in 4, 5 and the
    // final 0.5. That 0.5 lies below A, but no comparison is made with it.
    QTest::newRow("last energy never compared")
        << EnergyList{1, 2, 3, 4, 5, 0.5} << 3.0L << 10.0L << EnergyList{4, 5, 0.5};
    // The first energy, 6, is not below 2, so the scan for A stops at point 0. All energies are
    // below 6.5, hence everything after point 0 is used.
    QTest::newRow("falling energies: the first scan stops at once")
        << EnergyList{6, 5, 4, 3, 2, 1} << 2.0L << 6.5L << EnergyList{5, 4, 3, 2, 1};
}

void TestFits::pointSelection()
{
    QFETCH(EnergyList, energies);
    QFETCH(long double, a);
    QFETCH(long double, b);
    QFETCH(EnergyList, used);

    EnergyList values;
    // Squares make neighbouring selections distinguishable: points 3 and 4 give slope 7 and
    // intercept -12, points 4 and 5 give slope 9 and intercept -20.
    for (long double e : energies)
        values.append(e * e);
    auto xas = Spectrum(energies, values);
    xas->Set(&TSpectrumSettings::NormPreRangeA, a);
    xas->Set(&TSpectrumSettings::NormPreRangeB, b);
    xas->FitPreLine();

    // The line of least squares through the squares tells the points apart: each set of them
    // has a slope and an intercept of its own.
    Reference::Points points;
    for (long double e : used) {
        points.x.push_back(e);
        points.y.push_back(e * e);
    }
    long double slope = 0, intercept = 0;
    Reference::Line(points, slope, intercept);
    QCOMPARE(xas->Settings().PreSlope, slope);
    QCOMPARE(xas->Settings().PreIntercept, intercept);
}

void TestFits::curveUsesPostRange()
{
    // The last value is off the parabola, so that the fit tells which points it took.
    auto xas = Spectrum({1, 2, 3, 4, 5, 6}, {1, 4, 9, 16, 25, 37});
    // The pre range is made wider than the post range on purpose. A curve fitted over it would
    // also take the point at energy 2, and with 37 in place of 36 that changes the coefficients.
    xas->Set(&TSpectrumSettings::NormPreRangeA, 0.5L);
    xas->Set(&TSpectrumSettings::NormPreRangeB, 10.0L);
    xas->Set(&TSpectrumSettings::NormPostRangeA, 2.0L);
    xas->Set(&TSpectrumSettings::NormPostRangeB, 10.0L);
    xas->FitPostCurve();
    long double c2 = 0, c1 = 0, c0 = 0;
    Reference::Parabola({{3, 4, 5, 6}, {9, 16, 25, 37}}, c2, c1, c0);
    QCOMPARE(xas->Settings().PostC2, c2);
    QCOMPARE(xas->Settings().PostC1, c1);
    QCOMPARE(xas->Settings().PostC0, c0);
    // FitPostCurve on its own must leave the line's coefficients alone.
    QCOMPARE(xas->Settings().PreSlope, 0.0L);
}

void TestFits::lineThroughTwoPoints()
{
    // The range from 7000 to 7020 takes the points at 7010 and 7020, so the slope is (2.5 - 1.5) /
    // 10 = 0.1. The values 3.0 and -4.0 on either side would pull the line away if one of them
    // were taken.
    auto xas = Spectrum({7000, 7010, 7020, 7030}, {3.0L, 1.5L, 2.5L, -4.0L});
    xas->Set(&TSpectrumSettings::NormPreRangeA, 7000);
    xas->Set(&TSpectrumSettings::NormPreRangeB, 7020);
    xas->FitPreLine();
    QVERIFY(Near(xas->Settings().PreSlope, 0.1L, 1e-15L));
    QVERIFY(Near(xas->PreLine(7010), 1.5L, 1e-15L));
    QVERIFY(Near(xas->PreLine(7020), 2.5L, 1e-15L));
}

void TestFits::parabolaThroughThreePoints()
{
    // y = 2e-6·x² - 0.03·x + 120 at 7100, 7200 and 7300.
    auto y = [](long double x) { return 2e-6L * x * x - 0.03L * x + 120.0L; };
    // Three points determine the parabola completely, so it has to pass through them. The 0 at
    // 7000 is point 0 and must have no influence.
    auto xas = Spectrum({7000, 7100, 7200, 7300}, {0, y(7100), y(7200), y(7300)});
    xas->Set(&TSpectrumSettings::NormPostRangeA, 7000);
    xas->Set(&TSpectrumSettings::NormPostRangeB, 7300);
    xas->FitPostCurve();
    for (long double x : {7100.0L, 7200.0L, 7300.0L})
        QVERIFY2(Near(xas->PostCurve(x), y(x), 1e-12L),
                 TestSupport::ExactText(xas->PostCurve(x)).constData());
    // The coefficients get a wider tolerance than the curve's values: at 7100 the terms are
    // 100.82, -213 and 120, which nearly cancel to 7.82, and errors in the coefficients largely
    // balance each other there.
    QVERIFY(Near(xas->Settings().PostC2, 2e-6L, 1e-9L));
    QVERIFY(Near(xas->Settings().PostC1, -0.03L, 1e-9L));
    QVERIFY(Near(xas->Settings().PostC0, 120.0L, 1e-9L));
}

// Least-squares solutions worked out in exact fractions; the parabola works on energies of
// some thousand eV without centring, so x⁴ is of the order of 10¹⁵.
void TestFits::handComputedFits()
{
    // The five inner points have mean energy 7020 and mean value 0.128. The centred sums are sxx =
    // 1000 and sxy = 1.5, which gives the slope 0.0015 and the intercept 0.128 - 0.0015·7020 =
    // -10.402. The two values of 9 lie just outside the selection and would spoil the result
    // visibly.
    auto line = Spectrum({6990, 7000, 7010, 7020, 7030, 7040, 7050},
                         {9, 0.10L, 0.12L, 0.11L, 0.15L, 0.16L, 9});
    line->Set(&TSpectrumSettings::NormPreRangeA, 6990);
    line->Set(&TSpectrumSettings::NormPreRangeB, 7040);
    line->FitPreLine();
    QVERIFY2(Near(line->Settings().PreSlope, 0.0015L, 1e-17L),
             TestSupport::ExactText(line->Settings().PreSlope).constData());
    QVERIFY2(Near(line->Settings().PreIntercept, -10.402L, 1e-17L),
             TestSupport::ExactText(line->Settings().PreIntercept).constData());

    // Again the outer values of 9 must not be taken; the six points from 7200 to 7700 are fitted.
    // The tolerance is 1e-11 here against 1e-17 for the line, since the line's sums are centred
    // and the parabola's are not.
    auto curve = Spectrum({7100, 7200, 7300, 7400, 7500, 7600, 7700, 7800},
                          {9, 1.00L, 1.05L, 1.08L, 1.10L, 1.13L, 1.12L, 9});
    curve->Set(&TSpectrumSettings::NormPostRangeA, 7100);
    curve->Set(&TSpectrumSettings::NormPostRangeB, 7700);
    curve->FitPostCurve();
    QVERIFY2(Near(curve->Settings().PostC2, -3.0L / 5600000, 1e-11L),
             TestSupport::ExactText(curve->Settings().PostC2).constData());
    QVERIFY2(Near(curve->Settings().PostC1, 11519.0L / 1400000, 1e-11L),
             TestSupport::ExactText(curve->Settings().PostC1).constData());
    QVERIFY2(Near(curve->Settings().PostC0, -213279.0L / 7000, 1e-11L),
             TestSupport::ExactText(curve->Settings().PostC0).constData());
}

// ln(i0 / itrans) of an iron foil: the fits agree bit for bit with the plain transcription.
void TestFits::realFileMatchesReference()
{
    TXasObject xas(TestSupport::RealData("fe_k_foil.txt"));
    xas.SetNumerator(2, true);
    xas.SetDenominator(1, true);
    xas.Set(&TSpectrumSettings::Ln, true);
    xas.Set(&TSpectrumSettings::NormPre, true);
    xas.Set(&TSpectrumSettings::NormPost, true);
    xas.Set(&TSpectrumSettings::NormPreRangeA, 7012);
    xas.Set(&TSpectrumSettings::NormPreRangeB, 7090);
    xas.Set(&TSpectrumSettings::NormPostRangeA, 7200);
    xas.Set(&TSpectrumSettings::NormPostRangeB, 7700);
    xas.UpdateFits();

    // Recomputes the samples from the raw table, column 2 over column 1 and then the logarithm, as
    // the numerator, the denominator and Ln were set above.
    std::vector<long double> energies, values;
    for (size_t i = 0; i < xas.Data().Values.RowCount(); ++i) {
        const TValueTable::ConstRow row = xas.Data().Values[i];
        energies.push_back(row[0]);
        values.push_back(std::log(row[2] / row[1]));
    }
    const Reference::Points pre = Reference::Select(energies, values, 7012, 7090);
    const Reference::Points post = Reference::Select(energies, values, 7200, 7700);
    // Pins the size of the selection, so that agreement between the two fits cannot come from both
    // using a handful of points or none.
    QCOMPARE(pre.x.size(), size_t(16));
    QVERIFY(post.x.size() > 50);
    long double slope = 0, intercept = 0, c2 = 0, c1 = 0, c0 = 0;
    Reference::Line(pre, slope, intercept);
    Reference::Parabola(post, c2, c1, c0);
    QCOMPARE(xas.Settings().PreSlope, slope);
    QCOMPARE(xas.Settings().PreIntercept, intercept);
    QCOMPARE(xas.Settings().PostC2, c2);
    QCOMPARE(xas.Settings().PostC1, c1);
    QCOMPARE(xas.Settings().PostC0, c0);
    QVERIFY(xas.Settings().NormPre && xas.Settings().NormPost);
    // Normalised to an edge step of about 1 above the edge.
    QVERIFY(std::abs(xas.Value(xas.PointCount() - 1) - 1.0L) < 0.1L);
}

// With both corrections on, the fits see the plain ratio and give the corrections back.
void TestFits::fitsSampleUnnormalisedValues()
{
    const EnergyList energies{1, 2, 3, 4, 5, 6, 7, 8};
    const EnergyList values{1.0L, 1.2L, 1.3L, 1.7L, 3.0L, 3.1L, 3.3L, 3.2L};
    auto normalised = Spectrum(energies, values);
    auto plotted = Spectrum(energies, values);
    // Both spectra start with the same nonzero coefficients, 50 and 70. If the fits sampled values
    // that were already corrected, these would enter the samples of the spectrum with NormPre and
    // NormPost on but not those of the other, and the results would differ. The line takes the
    // points at 2, 3 and 4, the curve those at 6, 7 and 8.
    for (TXasObject *xas : {normalised.get(), plotted.get()}) {
        xas->Set(&TSpectrumSettings::NormPreRangeA, 0.5L);
        xas->Set(&TSpectrumSettings::NormPreRangeB, 3.5L);
        xas->Set(&TSpectrumSettings::NormPostRangeA, 4.5L);
        xas->Set(&TSpectrumSettings::NormPostRangeB, 10.0L);
        xas->Set(&TSpectrumSettings::PreSlope, 50);
        xas->Set(&TSpectrumSettings::PostC0, 70);
    }
    normalised->Set(&TSpectrumSettings::NormPre, true);
    normalised->Set(&TSpectrumSettings::NormPost, true);
    plotted->Set(&TSpectrumSettings::PlotNormPre, true);
    plotted->Set(&TSpectrumSettings::PlotNormPost, true);
    normalised->UpdateFits();
    plotted->UpdateFits();
    // UpdateFits must hand the flags back as it found them, on in one spectrum and off in the
    // other.
    QVERIFY(normalised->Settings().NormPre && normalised->Settings().NormPost);
    QVERIFY(!plotted->Settings().NormPre && !plotted->Settings().NormPost);
    QCOMPARE(normalised->Settings().PreSlope, plotted->Settings().PreSlope);
    QCOMPARE(normalised->Settings().PreIntercept, plotted->Settings().PreIntercept);
    QCOMPARE(normalised->Settings().PostC2, plotted->Settings().PostC2);
    QCOMPARE(normalised->Settings().PostC1, plotted->Settings().PostC1);
    QCOMPARE(normalised->Settings().PostC0, plotted->Settings().PostC0);
    // Shows that both fits really ran; two spectra that kept their starting values would pass the
    // comparisons above.
    QVERIFY(plotted->Settings().PreSlope != 50 && plotted->Settings().PostC0 != 70);
}

void TestFits::onlyPlotNormPre()
{
    auto xas = Spectrum({1, 2, 3, 4}, {5, 6, 8, 9});
    xas->Set(&TSpectrumSettings::PlotNormPre, true);
    xas->Set(&TSpectrumSettings::NormPreRangeA, 0.5L);
    xas->Set(&TSpectrumSettings::NormPreRangeB, 10);
    xas->Set(&TSpectrumSettings::NormPostRangeA, 0.5L);
    xas->Set(&TSpectrumSettings::NormPostRangeB, 10);
    xas->UpdateFits();
    // Points 2, 3, 4 (point 0 is never used).
    QVERIFY(Near(xas->Settings().PreSlope, 1.5L, 1e-17L));
    // The values 6, 8 and 9 have the mean 23/3 at mean energy 3, so the intercept is 23/3 - 1.5·3
    // = 19/6.
    QVERIFY(Near(xas->Settings().PreIntercept, 19.0L / 6, 1e-17L));
    QCOMPARE(xas->Settings().PostC2, 0.0L); // the curve is not fitted
    QVERIFY(!xas->Settings().NormPre);
    // Plotting the line must not correct the data: with NormPre off the values are still those of
    // the file.
    for (size_t i = 0; i < 4; ++i)
        QCOMPARE(xas->Value(i), xas->Data().Values[i][1]);
}

void TestFits::onlyNormPost()
{
    // The values are (x - 1)², so the points 2 to 5 give x² - 2x + 1 and with it the coefficients
    // 1, -2 and 1.
    auto xas = Spectrum({1, 2, 3, 4, 5}, {0, 1, 4, 9, 16});
    xas->Set(&TSpectrumSettings::NormPost, true);
    xas->Set(&TSpectrumSettings::NormPreRangeA, 0.5L);
    xas->Set(&TSpectrumSettings::NormPreRangeB, 10);
    xas->Set(&TSpectrumSettings::NormPostRangeA, 0.5L);
    xas->Set(&TSpectrumSettings::NormPostRangeB, 10);
    xas->UpdateFits();
    QCOMPARE(xas->Settings().PreSlope, 0.0L); // the line is not fitted
    QVERIFY(Near(xas->Settings().PostC2, 1.0L, 1e-12L));
    QVERIFY(Near(xas->Settings().PostC1, -2.0L, 1e-12L));
    QVERIFY(Near(xas->Settings().PostC0, 1.0L, 1e-12L));
    QVERIFY(xas->Settings().NormPost && !xas->Settings().NormPre);
}

void TestFits::failingFits_data()
{
    // The column lineFitted says whether the line is stored before the error is raised. It is true
    // only in the last row, where the pre range is good and the curve fails after it.
    QTest::addColumn<bool>("normPre");
    QTest::addColumn<bool>("normPost");
    QTest::addColumn<bool>("plotNormPre");
    QTest::addColumn<long double>("preA");
    QTest::addColumn<long double>("preB");
    QTest::addColumn<long double>("postA");
    QTest::addColumn<long double>("postB");
    QTest::addColumn<bool>("lineFitted");

    // Energies 1 … 6.
    QTest::newRow("pre range reversed: the curve is not fitted either")
        << true << true << false << 4.0L << 3.0L << 0.5L << 10.0L << false;
    QTest::newRow("pre range beside the energies")
        << false << false << true << 100.0L << 200.0L << 0.5L << 10.0L << false;
    // From 2 to 3 the selection holds the single point at energy 3. Its distance from the mean is
    // 0, so the slope would be 0/0.
    QTest::newRow("one point in the pre range")
        << true << false << false << 2.0L << 3.0L << 0.5L << 10.0L << false;
    QTest::newRow("post range reversed, post only")
        << false << true << false << 0.5L << 10.0L << 4.0L << 3.0L << false;
    // All energies are below 7, so the scan for A runs to the last point and nothing is left to
    // select.
    QTest::newRow("post range empty after a good line")
        << true << true << false << 0.5L << 10.0L << 7.0L << 8.0L << true;
}

void TestFits::failingFits()
{
    QFETCH(bool, normPre);
    QFETCH(bool, normPost);
    QFETCH(bool, plotNormPre);
    QFETCH(long double, preA);
    QFETCH(long double, preB);
    QFETCH(long double, postA);
    QFETCH(long double, postB);
    QFETCH(bool, lineFitted);

    auto xas = Spectrum({1, 2, 3, 4, 5, 6}, {1, 4, 9, 16, 25, 36});
    xas->Set(&TSpectrumSettings::NormPre, normPre);
    xas->Set(&TSpectrumSettings::NormPost, normPost);
    xas->Set(&TSpectrumSettings::PlotNormPre, plotNormPre);
    xas->Set(&TSpectrumSettings::NormPreRangeA, preA);
    xas->Set(&TSpectrumSettings::NormPreRangeB, preB);
    xas->Set(&TSpectrumSettings::NormPostRangeA, postA);
    xas->Set(&TSpectrumSettings::NormPostRangeB, postB);
    // Recognisable starting coefficients, so that a fit that fails halfway shows if it has stored
    // anything.
    xas->Set(&TSpectrumSettings::PreSlope, 1.25L);
    xas->Set(&TSpectrumSettings::PreIntercept, -3);
    xas->Set(&TSpectrumSettings::PostC2, 4);
    xas->Set(&TSpectrumSettings::PostC1, 5);
    xas->Set(&TSpectrumSettings::PostC0, 6);

    // The expected text is the German message for an invalid floating-point operation; it is the
    // same for an empty selection and for a single point.
    QCOMPARE(TestSupport::RaisedMessage([&] { xas->UpdateFits(); }),
             QString("Ungültige Gleitkommaoperation"));
    QCOMPARE(xas->Settings().NormPre, normPre);
    QCOMPARE(xas->Settings().NormPost, normPost);
    if (lineFitted) {
        // The points 2 to 6 with their squares have sxx = 10 and sxy = 80. A line fitted
        // successfully is kept even though the curve fails afterwards.
        QCOMPARE(xas->Settings().PreSlope, 8.0L);
    } else {
        QCOMPARE(xas->Settings().PreSlope, 1.25L);
        QCOMPARE(xas->Settings().PreIntercept, -3.0L);
    }
    QCOMPARE(xas->Settings().PostC2, 4.0L);
    QCOMPARE(xas->Settings().PostC1, 5.0L);
    QCOMPARE(xas->Settings().PostC0, 6.0L);
}

void TestFits::spectrumWithoutPoints_data()
{
    QTest::addColumn<QByteArray>("content");

    // The three files lack usable points in different ways: a single row, which is point 0; column
    // names with no rows; and rows under a header that names no columns.
    QTest::newRow("one point") << TestSupport::SpectrumText(2, {"7000 1"});
    QTest::newRow("columns without rows") << TestSupport::SpectrumText(2, {});
    QTest::newRow("rows without columns") << QByteArray("%d\r\n7000 1\r\n7010 2\r\n7020 3\r\n");
}

void TestFits::spectrumWithoutPoints()
{
    QFETCH(QByteArray, content);
    TXasObject xas(TestSupport::WriteFile(*m_dir, "few.txt", content));
    // The upper ends lie far above the energies, so the empty selection is caused by the data and
    // not by the ranges.
    xas.Set(&TSpectrumSettings::NormPreRangeB, 1e9L);
    xas.Set(&TSpectrumSettings::NormPostRangeB, 1e9L);
    QCOMPARE(TestSupport::RaisedMessage([&] { xas.FitPreLine(); }),
             QString("Ungültige Gleitkommaoperation"));
    QCOMPARE(TestSupport::RaisedMessage([&] { xas.FitPostCurve(); }),
             QString("Ungültige Gleitkommaoperation"));
}

// A long spectrum fits its line and its curve side by side: the coefficients and the error are
// those of fitting the line and then the curve.
void TestFits::longSpectrumFitsSideBySide_data()
{
    QTest::addColumn<long double>("preA");
    QTest::addColumn<long double>("preB");
    QTest::addColumn<long double>("postA");
    QTest::addColumn<long double>("postB");
    QTest::addColumn<int>("zeroAt"); // a value of 0, whose ln fails; -1 for none
    // Energies 7000 … 7399.99.
    QTest::newRow("both fitted") << 7010.0L << 7100.0L << 7200.0L << 7390.0L << -1;
    QTest::newRow("ranges overlapping") << 7010.0L << 7300.0L << 7050.0L << 7390.0L << -1;
    QTest::newRow("curve begins at the point that ends the line")
        << 7010.0L << 7100.0L << 7100.0L << 7390.0L << -1;
    QTest::newRow("line fails") << 7100.0L << 7010.0L << 7200.0L << 7390.0L << -1;
    QTest::newRow("curve's sums fail after the line")
        << 7010.0L << 7100.0L << 7500.0L << 7600.0L << -1;
    // Point 30,000 has the energy 7300, inside the post range only; point 5,000 in the next row
    // has 7050, inside the pre range only. This chooses which of the two fits meets the logarithm
    // of 0.
    QTest::newRow("curve's samples fail after the line")
        << 7010.0L << 7100.0L << 7200.0L << 7390.0L << 30000;
    QTest::newRow("line's samples fail") << 7010.0L << 7100.0L << 7200.0L << 7390.0L << 5000;
    QTest::newRow("both fail") << 7500.0L << 7600.0L << 7390.0L << 7200.0L << -1;
}

void TestFits::longSpectrumFitsSideBySide()
{
    QFETCH(long double, preA);
    QFETCH(long double, preB);
    QFETCH(long double, postA);
    QFETCH(long double, postB);
    QFETCH(int, zeroAt);
    // Short texts, as in longScanSelectsAsInOrder.
    QList<QByteArray> rows;
    // Row i has the energy 7000 + i/100 and the value 1 + 7i/100,000, so the values rise from 1 to
    // about 3.8 and their logarithm exists everywhere except at zeroAt.
    for (int i = 0; i < 40000; ++i)
        rows.append(QByteArray::number(700000 + i) + "e-2 " +
                    (i == zeroAt ? QByteArray("0") : QByteArray::number(100000 + 7 * i) + "e-5"));
    const std::string path =
        TestSupport::WriteFile(*m_dir, "long.txt", TestSupport::SpectrumText(2, rows));
    auto sideBySide = std::make_unique<TXasObject>(path);
    auto oneAfterTheOther = std::make_unique<TXasObject>(path);
    for (TXasObject *xas : {sideBySide.get(), oneAfterTheOther.get()}) {
        xas->SetNumerator(1, true);
        xas->Set(&TSpectrumSettings::Ln, true);
        xas->Set(&TSpectrumSettings::NormPre, true);
        xas->Set(&TSpectrumSettings::NormPost, true);
        xas->Set(&TSpectrumSettings::NormPreRangeA, preA);
        xas->Set(&TSpectrumSettings::NormPreRangeB, preB);
        xas->Set(&TSpectrumSettings::NormPostRangeA, postA);
        xas->Set(&TSpectrumSettings::NormPostRangeB, postB);
    }
    const QString error = TestSupport::RaisedMessage([&] { sideBySide->UpdateFits(); });
    // This sequence defines the expected behaviour: when FitPreLine raises, FitPostCurve is not
    // reached, so the line's error wins and the curve stays unset. Fitting side by side must give
    // the same, even where the curve alone would have succeeded.
    const QString expected = TestSupport::RaisedMessage([&] {
        oneAfterTheOther->FitPreLine();
        oneAfterTheOther->FitPostCurve();
    });
    QCOMPARE(error, expected);
    // Compares the whole settings, so it also covers a line that must be kept when the curve
    // fails.
    QVERIFY(sideBySide->Settings() == oneAfterTheOther->Settings());
    if (error.isEmpty())
        QVERIFY(TestSupport::SameBits(sideBySide->Value(20000), oneAfterTheOther->Value(20000)));
}

// A long spectrum's ranges are searched in parallel stretches; they are the points that a scan
// in index order selects, and an energy that overflows ends them as it would.
void TestFits::longScanSelectsAsInOrder_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<long double>("a");
    QTest::addColumn<long double>("b");
    QTest::addColumn<QString>("error");

    // 40,000 energies: "rising" 7000 … 7399.99, "shifted" too, by −12.5; "dip" falls back to
    // 7000 for points 30,000 to 30,999; "falling" 7399.99 … 7000; "huge" rises to 10^4932, whose
    // shift by 5·10^4931 overflows from point 27,590 on.
    QTest::newRow("rising") << "rising" << 7010.0L << 7390.0L << "";
    QTest::newRow("rising, shifted") << "shifted" << 7010.0L << 7300.0L << "";
    QTest::newRow("a reached in a late stretch, b never: the last point is used")
        << "rising" << 7350.0L << 8000.0L << "";
    QTest::newRow("falling below a again inside the range") << "dip" << 7100.0L << 7390.0L << "";
    // The energy 7305 would belong to point 30,500, but that point lies in the dip. The scan first
    // meets an energy of at least 7305 at point 31,000 (7310), so the whole dip and that point are
    // used.
    QTest::newRow("a dip before b is reached stays in the range")
        << "dip" << 7010.0L << 7305.0L << "";
    QTest::newRow("falling energies") << "falling" << 7200.0L << 7500.0L << "";
    QTest::newRow("a never reached")
        << "rising" << 8000.0L << 9000.0L << "Ungültige Gleitkommaoperation";
    const long double largest = std::numeric_limits<long double>::max();
    // With the shift added, 6·10^4931 is reached at point 4,000, well before the overflow. The end
    // b is the largest finite number, so the range is still open when point 27,590 overflows.
    QTest::newRow("an energy overflows inside the range")
        << "huge" << 6e4931L << largest << "Gleitkommaüberlauf";
    QTest::newRow("an energy overflows before a is reached")
        << "huge" << largest << largest << "Gleitkommaüberlauf";
}

void TestFits::longScanSelectsAsInOrder()
{
    QFETCH(QString, shape);
    QFETCH(long double, a);
    QFETCH(long double, b);
    QFETCH(QString, error);
    // Short texts: 40,000 rows written exactly cost the sanitizer builds seconds.
    const int count = 40000;
    QList<QByteArray> rows;
    for (int i = 0; i < count; ++i) {
        int hundredths = i;
        if (shape == "dip" && i >= 30000 && i < 31000)
            hundredths = 0;
        else if (shape == "falling")
            hundredths = count - 1 - i;
        // The decimal exponent is written into the text, so the energies need no floating-point
        // arithmetic in the test: 700000 + 1234 becomes 701234e-2, that is 7012.34.
        const QByteArray energy = shape == "huge" ? QByteArray::number(25 * i) + "e4926"
                                                  : QByteArray::number(700000 + hundredths) + "e-2";
        // 10 + i % 90 has two digits throughout, so the values run from 1.10 to 1.99 and repeat
        // every 90 points.
        rows.append(energy + " 1." + QByteArray::number(10 + i % 90));
    }
    TXasObject xas(TestSupport::WriteFile(*m_dir, "long.txt", TestSupport::SpectrumText(2, rows)));
    xas.SetNumerator(1, true);
    const long double shift = shape == "huge" ? 5e4931L : shape == "shifted" ? -12.5L : 0.0L;
    xas.Set(&TSpectrumSettings::Shift, shift);
    xas.Set(&TSpectrumSettings::NormPreRangeA, a);
    xas.Set(&TSpectrumSettings::NormPreRangeB, b);
    xas.Set(&TSpectrumSettings::PreSlope, 1.25L);
    QCOMPARE(TestSupport::RaisedMessage([&] { xas.FitPreLine(); }), error);
    // After an error the slope must still be the one set above; there is no fit to compare with,
    // so the test ends here.
    if (!error.isEmpty()) {
        QCOMPARE(xas.Settings().PreSlope, 1.25L);
        return;
    }
    std::vector<long double> energies, values;
    for (size_t i = 0; i < xas.PointCount(); ++i) {
        // The ranges refer to shifted energies, so the reference has to add the shift before it
        // selects and fits.
        energies.push_back(xas.Data().Values[i][0] + shift);
        values.push_back(xas.Data().Values[i][1]);
    }
    long double slope = 0, intercept = 0;
    Reference::Line(Reference::Select(energies, values, a, b), slope, intercept);
    QVERIFY(TestSupport::SameBits(xas.Settings().PreSlope, slope));
    QVERIFY(TestSupport::SameBits(xas.Settings().PreIntercept, intercept));
}

QTEST_GUILESS_MAIN(TestFits)
#include "tst_fits.moc"
