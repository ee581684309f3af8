#include "model/Derivative.h"
#include "model/EdgeEnergy.h"
#include "model/EdgeNormalisation.h"
#include "model/ScaledPolynomial.h"
#include "platform/Exceptions.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using Values = std::vector<long double>;

namespace {

// Energies first, first + step, … of count points.
Values Grid(long double first, long double step, size_t count)
{
    Values e(count);
    for (size_t i = 0; i < count; ++i)
        e[i] = first + step * static_cast<long double>(i);
    return e;
}

// Values whose step from point i to i + 1 is slopes[i] (0 beyond the list): the derivative at
// an inner point i of a unit grid is (slopes[i−1] + slopes[i]) / 2.
Values Rising(size_t count, const std::vector<std::pair<size_t, long double>> &slopes)
{
    Values s(count, 0.0L), mu(count, 0.0L);
    for (const auto &[i, slope] : slopes)
        s[i] = slope;
    for (size_t i = 1; i < count; ++i)
        mu[i] = mu[i - 1] + s[i - 1];
    return mu;
}

EdgePoints Points(const Values &e, const Values &mu)
{
    return EdgePoints::From(e, mu);
}

} // namespace

class TestEdges : public QObject
{
    Q_OBJECT

private slots:
    void steepestPointRules_data();
    void steepestPointRules();
    void typicalStepNeedsAHundredPoints();
    void glitchNearTheStartSearchesTheWholeScan();
    void defaultRangesRoundHalvesToEven_data();
    void defaultRangesRoundHalvesToEven();
    void rangesAreClippedAndOrdered_data();
    void rangesAreClippedAndOrdered();
    void orderFollowsTheWindow_data();
    void orderFollowsTheWindow();
    void shortPreEdgeWindowIsAConstant();
    void givenE0OutsideTheDataIsFound();
    void normAndFlatOfAKnownStep_data();
    void normAndFlatOfAKnownStep();
    void preparedPointsDropSortAndRaise();
    void fitKeepsItsAccuracyAtHighEnergies();
    void derivativeAtTheEnds();
};

// One coarse pass on a unit grid of 41 points (40 after the last is left out), the steps chosen
// so that the derivative is what each row needs.
void TestEdges::steepestPointRules_data()
{
    using Slopes = std::vector<std::pair<size_t, long double>>;
    QTest::addColumn<Slopes>("slopes");
    QTest::addColumn<int>("index");
    // A spike of two points (scaled 1) has no candidate neighbours; the broad rise (0.6 over
    // four points) needs the threshold halved once, and of its two equal inner points the lower
    // wins.
    QTest::newRow("neighbours, one halving, tie")
        << Slopes{{10, 10}, {25, 3}, {26, 3}, {27, 3}, {28, 3}, {29, 3}} << 27;
    // After the first halving exactly three points pass, so it is halved again: the small rise
    // 20 … 22 then wins.
    QTest::newRow("three candidates halve again") << Slopes{{10, 10}, {20, 2}, {21, 2}} << 21;
    // Two candidates after both halvings: every point is one, and the spike's lower point wins.
    QTest::newRow("too few candidates") << Slopes{{10, 10}} << 10;
    // A rise within the three points at the end is not taken; nothing else rises: index 0.
    QTest::newRow("nothing away from the ends") << Slopes{{38, 5}} << 0;
}

void TestEdges::steepestPointRules()
{
    using Slopes = std::vector<std::pair<size_t, long double>>;
    QFETCH(Slopes, slopes);
    QFETCH(int, index);
    const Values e = Grid(0, 1, 41);
    const EdgeEnergy::Pass pass = EdgeEnergy::SteepestPoint(e, Rising(41, slopes), 0);
    QCOMPARE(int(pass.index), index);
    QCOMPARE(pass.energy, e[size_t(index)]);
}

// 1 % of the points is cut off each end and skipped among the smallest steps: below 100 points
// that is nothing, and the step is unknown.
void TestEdges::typicalStepNeedsAHundredPoints()
{
    QVERIFY(std::isnan(EdgeEnergy::TypicalStep(Grid(0, 1, 99))));
    QCOMPARE(EdgeEnergy::TypicalStep(Grid(0, 1, 100)), 1.0L);
    // Steps of 0.1, 0.2 and 0.3 among 200 points: the two smallest are skipped (1 %), the next
    // ten averaged.
    Values e = Grid(0, 1, 200);
    for (const auto &[from, less] : {std::pair{50, 0.9L}, {80, 0.8L}, {120, 0.7L}})
        for (size_t i = size_t(from); i < e.size(); ++i)
            e[i] -= less;
    QVERIFY(std::fabs(EdgeEnergy::TypicalStep(e) - (0.3L + 9) / 10) < 1e-15L);

    // A long scan (100 steps skipped, the next ten averaged), its steps drawn from a few values so
    // that many tie, against sorting every step.
    std::vector<double> scan{0};
    for (unsigned i = 1, r = 1; i < 10000; ++i) {
        r = r * 1103515245u + 12345u;
        scan.push_back(scan.back() + 0.001 * (1 + (r >> 16) % 3) +
                       ((r >> 8) % 97 == 0 ? -0.0009 : 0));
    }
    std::vector<double> steps;
    for (size_t i = 101; i < scan.size() - 100; ++i)
        steps.push_back(scan[i] - scan[i - 1]);
    std::sort(steps.begin(), steps.end());
    double sum = 0;
    for (size_t i = 100; i < 110; ++i)
        sum += steps[i];
    QCOMPARE(double(EdgeEnergy::TypicalStep(Values(scan.begin(), scan.end()))), sum / 10);
}

// The coarse pass finds a glitch at index 3 of 200 points (below 5 %): the fine pass then runs
// over the whole scan from point 3 and finds the edge at 7120 eV, which a window of 75 points
// around the glitch would not reach.
void TestEdges::glitchNearTheStartSearchesTheWholeScan()
{
    const Values e = Grid(7000, 1, 200);
    const Values mu = Rising(200, {{2, 5}, {3, 5}, {118, 1}, {119, 1}, {120, 1}, {121, 1}});
    QCOMPARE(EdgeEnergy::SteepestPoint(e, mu, 0).index, size_t(3));
    QCOMPARE(EdgeEnergy::Find(Points(e, mu)), 7120.0L);
}

void TestEdges::defaultRangesRoundHalvesToEven_data()
{
    QTest::addColumn<double>("e0");
    QTest::addColumn<double>("pre1");
    QTest::addColumn<double>("norm2");
    QTest::addColumn<double>("norm1");
    // Energies 7000 … 7427.5 in steps of 2.5: E[1] − E0 = −112.5 rounds to −22 fives, the end
    // 312.5 to 62 fives; norm1 is 5 · round(310 / 15) = 105, capped at 25.
    QTest::newRow("fives") << 7115.0 << -110.0 << 310.0 << 25.0;
    // Point 15 is nearest E0 (not more than 20): −35 rounds to −18 twos.
    QTest::newRow("twos near the start") << 7037.5 << -36.0 << 390.0 << 25.0;
    // −397.5 rounds to −80 fives; the end 27.5 rounds past the data to 30, so the distance is
    // taken; 5 · round(27.5 / 15) = 10 needs no cap.
    QTest::newRow("short post-edge") << 7400.0 << -400.0 << 27.5 << 10.0;
}

void TestEdges::defaultRangesRoundHalvesToEven()
{
    QFETCH(double, e0);
    QFETCH(double, pre1);
    QFETCH(double, norm2);
    QFETCH(double, norm1);
    const Values e = Grid(7000, 2.5L, 172);
    Values mu(e.size());
    for (size_t i = 0; i < e.size(); ++i)
        mu[i] = e[i] < e0 ? 0.001L * e[i] : 1 + 0.001L * e[i];
    EdgeParameters given;
    given.E0 = e0;
    const EdgeResult r = EdgeNormalisation::Normalise(Points(e, mu), given);
    QCOMPARE(r.E0, (long double)e0);
    QCOMPARE(r.PreEdge1, (long double)pre1);
    QCOMPARE(r.PreEdge2, (long double)pre1 / 2);
    QCOMPARE(r.NormEdge2, (long double)norm2);
    QCOMPARE(r.NormEdge1, (long double)norm1);
}

void TestEdges::rangesAreClippedAndOrdered_data()
{
    QTest::addColumn<double>("pre1In");
    QTest::addColumn<double>("pre2In");
    QTest::addColumn<double>("norm1In");
    QTest::addColumn<double>("norm2In");
    QTest::addColumn<double>("pre1");
    QTest::addColumn<double>("pre2");
    QTest::addColumn<double>("norm1");
    QTest::addColumn<double>("norm2");
    // E0 = 7100 on 7000 … 7400: ranges beyond the data end at its first and last energy.
    QTest::newRow("beyond the data")
        << -500.0 << -20.0 << 50.0 << 1000.0 << -100.0 << -20.0 << 50.0 << 300.0;
    QTest::newRow("swapped") << -20.0 << -80.0 << 200.0 << 40.0 << -80.0 << -20.0 << 40.0 << 200.0;
    // A negative norm2 stands for the whole distance; norm1 stays 2 eV below norm2.
    QTest::newRow("whole distance, norm1 below norm2")
        << -80.0 << -20.0 << 299.5 << -1.0 << -80.0 << -20.0 << 298.0 << 300.0;
}

void TestEdges::rangesAreClippedAndOrdered()
{
    QFETCH(double, pre1In);
    QFETCH(double, pre2In);
    QFETCH(double, norm1In);
    QFETCH(double, norm2In);
    const Values e = Grid(7000, 1, 401);
    Values mu(e.size());
    for (size_t i = 0; i < e.size(); ++i)
        mu[i] = e[i] < 7100 ? 0 : 1;
    EdgeParameters given{7100.0L, pre1In, pre2In, norm1In, norm2In, std::nullopt};
    const EdgeResult r = EdgeNormalisation::Normalise(Points(e, mu), given);
    QTEST(double(r.PreEdge1), "pre1");
    QTEST(double(r.PreEdge2), "pre2");
    QTEST(double(r.NormEdge1), "norm1");
    QTEST(double(r.NormEdge2), "norm2");
}

void TestEdges::orderFollowsTheWindow_data()
{
    QTest::addColumn<double>("step"); // of the energies 7000 … 7500
    QTest::addColumn<double>("norm1");
    QTest::addColumn<double>("norm2");
    QTest::addColumn<int>("given"); // −1: the default
    QTest::addColumn<int>("order");
    QTest::newRow("wide: 2") << 1.0 << 50.0 << 400.0 << -1 << 2;
    QTest::newRow("below 300 eV: 1") << 1.0 << 50.0 << 340.0 << -1 << 1;
    QTest::newRow("below 30 eV: 0") << 1.0 << 50.0 << 70.0 << -1 << 0;
    QTest::newRow("given 3") << 1.0 << 50.0 << 400.0 << 3 << 3;
    QTest::newRow("clamped to 5") << 1.0 << 50.0 << 400.0 << 9 << 5;
    // A window of 4 points (p2 − p1 < 5) allows at most 1; on 5 eV steps the window of
    // 50 … 52 eV ends where it starts (p2 − p1 < 2) and becomes the two points below: 0.
    QTest::newRow("short window") << 1.0 << 50.0 << 54.0 << 2 << 1;
    QTest::newRow("empty window") << 5.0 << 50.0 << 52.0 << 2 << 0;
}

void TestEdges::orderFollowsTheWindow()
{
    QFETCH(double, step);
    QFETCH(double, norm1);
    QFETCH(double, norm2);
    QFETCH(int, given);
    QFETCH(int, order);
    const Values e = Grid(7000, step, size_t(500 / step) + 1);
    Values mu(e.size());
    for (size_t i = 0; i < e.size(); ++i)
        mu[i] = e[i] < 7100 ? 0 : 1 + 1e-4L * (e[i] - 7100) * (e[i] - 7100) * 1e-3L;
    EdgeParameters p{7100.0L, -80.0L, -20.0L, norm1, norm2, std::nullopt};
    if (given >= 0)
        p.NormOrder = given;
    const EdgeResult r = EdgeNormalisation::Normalise(Points(e, mu), p);
    QCOMPARE(r.NormOrder, order);
    QCOMPARE(r.PostEdge.Order(), order);
}

// From −12 to −10.2 eV lie the points at −12 and −11 only: the pre-edge is their mean.
void TestEdges::shortPreEdgeWindowIsAConstant()
{
    const Values e = Grid(7000, 1, 301);
    Values mu(e.size());
    for (size_t i = 0; i < e.size(); ++i)
        mu[i] = e[i] < 7100 ? 0.5L * e[i] : 5000;
    const EdgeParameters p{7100.0L, -12.0L, -10.2L, 20.0L, 200.0L, std::nullopt};
    const EdgeResult r = EdgeNormalisation::Normalise(Points(e, mu), p);
    QCOMPARE(r.PreEdge.Order(), 0);
    QCOMPARE(r.PreEdgeLine(0), (0.5L * 7088 + 0.5L * 7089) / 2);
}

void TestEdges::givenE0OutsideTheDataIsFound()
{
    const Values e = Grid(7000, 1, 301);
    const Values mu = Rising(301, {{149, 1}, {150, 1}, {151, 1}, {152, 1}});
    const long double found = EdgeEnergy::Find(Points(e, mu));
    QCOMPARE(found, 7151.0L);
    for (long double outside : {100.0L, 7000.5L, 7299.5L, 1e6L}) {
        EdgeParameters p;
        p.E0 = outside;
        QCOMPARE(EdgeNormalisation::Normalise(Points(e, mu), p).E0, found);
    }
}

void TestEdges::normAndFlatOfAKnownStep_data()
{
    QTest::addColumn<double>("jump");
    QTest::newRow("rising") << 2.0;
    // A falling edge: the step is its size, the post-edge curve less the line is −1 step at E0.
    QTest::newRow("falling") << -2.0;
}

// Line below, line plus a jump and a slope above: fitted exactly (order 1), so norm is known and
// flat is 1 (−1 falling) from the point nearest E0 on.
void TestEdges::normAndFlatOfAKnownStep()
{
    QFETCH(double, jump);
    const Values e = Grid(7000, 1, 401);
    Values mu(e.size());
    const auto line = [](long double x) { return 0.25L + 1e-4L * (x - 7000); };
    const auto above = [&](long double x) { return jump + 0.002L * (x - 7100); };
    for (size_t i = 0; i < e.size(); ++i)
        mu[i] = line(e[i]) + (e[i] >= 7100 ? above(e[i]) : 0);
    const EdgeParameters p{7100.2L, -90.0L, -10.0L, 20.0L, 290.0L, 1};
    const EdgeResult r = EdgeNormalisation::Normalise(Points(e, mu), p);
    QCOMPARE(r.FlatFrom, 7100.0L);
    QVERIFY(std::fabs(r.EdgeStep - std::fabs(jump)) < 1e-12);
    QCOMPARE(r.StepSign, jump > 0 ? 1.0L : -1.0L);
    for (size_t i = 0; i < e.size(); i += 25) {
        const long double expected = e[i] >= 7100 ? above(e[i]) / std::fabs(jump) : 0;
        QVERIFY(std::fabs(r.Norm(e[i], mu[i]) - expected) < 1e-12);
        const long double flat = e[i] >= 7100 ? r.StepSign : 0;
        QVERIFY(std::fabs(r.Flat(e[i], mu[i]) - flat) < 1e-12);
    }
}

// Not finite points are left out, the rest sorted; a repeat is raised by 0.0005 eV more than its
// predecessor was, each compared with the energy before it as measured.
void TestEdges::preparedPointsDropSortAndRaise()
{
    const long double nan = std::nanl("");
    const EdgePoints p = Points({3, 1, nan, 2, 2, 2, 5}, {30, 10, 1, 20, 21, 22, nan});
    QCOMPARE(Values(p.values.begin(), p.values.end()), (Values{10, 20, 21, 22, 30}));
    const long double step = EdgePoints::RepeatStep;
    QCOMPARE(Values(p.energies.begin(), p.energies.end()),
             (Values{1, 2, 2 + step, 2 + (step + step), 3}));
    QCOMPARE(p.IndexOf(0.5), size_t(0));
    QCOMPARE(p.IndexOf(2.0), size_t(1));
    QCOMPARE(p.Nearest(2.5), size_t(3));                      // 2.001 is nearer than 3
    QCOMPARE(Points({1, 2}, {0, 1}).Nearest(1.5), size_t(0)); // a tie: the lower
}

// A quadratic at 9000 eV over a window of 600 eV, fitted from its exact values, comes back to
// 1e-14 of its scale, where the raw normal equations lose most digits.
void TestEdges::fitKeepsItsAccuracyAtHighEnergies()
{
    const Values x = Grid(9000, 1.5L, 401);
    Values y(x.size());
    const auto f = [](long double v) {
        return 3 - 2e-3L * (v - 9100) + 4e-6L * (v - 9200) * (v - 9200);
    };
    for (size_t i = 0; i < x.size(); ++i)
        y[i] = f(x[i]);
    const ScaledPolynomial p = ScaledPolynomial::Fit(x, y, 2);
    for (long double v : {9000.0L, 9333.3L, 9600.0L, 10000.0L})
        QVERIFY(std::fabs(p(v) - f(v)) < 1e-14L);
    const ScaledPolynomial line = ScaledPolynomial::Fit(x, x, 1);
    QVERIFY(std::fabs(line.Slope() - 1) < 1e-15L && std::fabs(line.Offset()) < 1e-12L);
}

void TestEdges::derivativeAtTheEnds()
{
    const Values e{1, 2, 4, 7};
    const Values v{0, 1, 5, 8};
    QCOMPARE(Derivative::Of(e, v), (Values{1, 5.0L / 3, 7.0L / 5, 1}));
    QCOMPARE(Derivative::Of(Values{1}, Values{4}), Values{0});
    QVERIFY_THROWS_EXCEPTION(EZeroDivide, Derivative::Of(Values{1, 1}, Values{0, 1}));
}

QTEST_GUILESS_MAIN(TestEdges)
#include "tst_edges.moc"
