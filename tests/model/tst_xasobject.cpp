/*
 * Builds spectra from small text files and checks what a spectrum computes from them: energies,
 * values, extremes, fits and the errors raised on the way. A test writes its rows through
 * Spectrum, chooses the columns to sum through SetColumns, changes settings by pointer to member
 * and reads the results back. Short cases carry expectations worked out by hand. Long spectra are
 * computed in parallel, and there the reference is the same quantity computed point by point.
 * Several tests also depend on order, because a changed setting makes the stored values out of
 * date until something asks for them again.
 */
#include "model/TXasObject.h"
#include "platform/Exceptions.h"

#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

using ColumnList = QList<int>;

namespace {

// Adds columns to the sets and takes none out, so a second call on the same spectrum widens the
// sums. An empty list leaves its set alone, which on a new spectrum means an empty set. Column 0
// is the energy.
void SetColumns(TXasObject &xas, const ColumnList &numerator, const ColumnList &denominator)
{
    for (int c : numerator)
        xas.SetNumerator(c, true);
    for (int c : denominator)
        xas.SetDenominator(c, true);
}

} // namespace

class TestXasObject : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void createdCleared();
    void pipeline_data();
    void pipeline();
    void workedExample();
    void columnSets_data();
    void columnSets();
    void shiftMovesEnergyOnly();
    void shiftedEnergyOverflowsInTheExtremes_data();
    void shiftedEnergyOverflowsInTheExtremes();
    void postCurve();
    void storedValuesFollowTheSettings();
    void setBits_data();
    void setBits();
    void columnsBeyondTheSetsAreIgnored();
    void extremes_data();
    void extremes();
    void extremesComputeTheStoredValues();
    void underflowIsSilent();
    void valueErrors_data();
    void valueErrors();
    void spectrumWithoutPoints_data();
    void spectrumWithoutPoints();
    void longSpectrumInParts();
    void edgeOfALongSpectrumTakesItsPointsAsPrepared_data();
    void edgeOfALongSpectrumTakesItsPointsAsPrepared();
    void valuesAfterFits_data();
    void valuesAfterFits();

private:
    std::unique_ptr<TXasObject> Spectrum(int columnCount, const QList<QByteArray> &rows);

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs before every data row as well as before every test, so no row can pick up a spectrum file
// left by another.
void TestXasObject::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The file name is fixed, so a second call within one test overwrites the first file. Where tests
// hold several spectra at once, the rows they compare are the same in each file. The header
// written by SpectrumText declares columnCount columns; a row with fewer cells is filled up with
// zeros by the reader.
std::unique_ptr<TXasObject> TestXasObject::Spectrum(int columnCount, const QList<QByteArray> &rows)
{
    return std::make_unique<TXasObject>(TestSupport::WriteFile(
        *m_dir, "spectrum.txt", TestSupport::SpectrumText(columnCount, rows)));
}

void TestXasObject::createdCleared()
{
    const std::string path =
        TestSupport::WriteFile(*m_dir, "a.txt", TestSupport::SpectrumText(2, {"1 2", "3 4"}));
    const TXasObject xas(path);
    // Reading the file gives the spectrum its points but no current values, and nothing is
    // selected, normalised or shifted until a caller asks for it. Other tests here rely on these
    // zeros and set just what they need.
    QCOMPARE(xas.FileName(), path);
    QVERIFY(!xas.Selected() && !xas.Settings().Ln && !xas.Settings().Negate &&
            !xas.Settings().NormPre && !xas.Settings().NormPost && !xas.ValuesCurrent() &&
            !xas.Settings().PlotNormPre && !xas.Settings().PlotNormPost);
    QCOMPARE(xas.Settings().ZSelected, 0);
    QCOMPARE(xas.Settings().NSelected, 0);
    for (long double v :
         {xas.Settings().PreSlope, xas.Settings().PreIntercept, xas.Settings().PostC2,
          xas.Settings().PostC1, xas.Settings().PostC0, xas.Settings().NormPreRangeA,
          xas.Settings().NormPreRangeB, xas.Settings().NormPostRangeA,
          xas.Settings().NormPostRangeB, xas.Settings().Shift})
        QCOMPARE(v, 0.0L);
    QVERIFY(xas.HasPoints());

    // The reader's message comes through the constructor unchanged, so no object is made for a
    // missing file.
    QCOMPARE(TestSupport::RaisedMessage(
                 [&] { TXasObject missing(m_dir->filePath("missing.txt").toStdString()); }),
             QString("Datei nicht gefunden"));
}

// The row 7000, 2, 1 with numerator {1} and denominator {2}, the line 0.0001 e - 1.5 (-0.8 at
// 7000) and the curve 1e-8 e² + 0.0002 e + 1.2 (3.09 at 7000, 3.89 above the line); the
// expectations worked out by hand to 21 digits.
void TestXasObject::pipeline_data()
{
    // The stages have a fixed order: ratio, logarithm, sign, minus the line, divided by the height
    // of the curve above the line. With all four switches on, 2 / 1 gives ln 2 = 0.693147, negated
    // -0.693147; minus the line's -0.8 that is 0.106853, and divided by 3.89 it is 0.0274686.
    // Negating after the line instead would give -1.493147 before the division.
    QTest::addColumn<bool>("ln");
    QTest::addColumn<bool>("negate");
    QTest::addColumn<bool>("normPre");
    QTest::addColumn<bool>("normPost");
    QTest::addColumn<long double>("expected");
    QTest::newRow("ratio") << false << false << false << false << 2.0L;
    QTest::newRow("Ln") << true << false << false << false << 0.693147180559945309417L;
    QTest::newRow("Negate") << false << true << false << false << -2.0L;
    QTest::newRow("Ln Negate") << true << true << false << false << -0.693147180559945309417L;
    QTest::newRow("NormPre") << false << false << true << false << 2.8L;
    // The curve is applied only together with NormPre: alone it leaves the ratio at 2 and does not
    // make it 2 / 3.09.
    QTest::newRow("NormPost without NormPre") << false << false << false << true << 2.0L;
    QTest::newRow("NormPre NormPost") << false << false << true << true << 0.719794344473007712082L;
    QTest::newRow("Ln Negate NormPre") << true << true << true << false << 0.106852819440054690583L;
    QTest::newRow("Ln NormPre NormPost")
        << true << false << true << true << 0.383842462868880542267L;
    QTest::newRow("Ln Negate NormPre NormPost")
        << true << true << true << true << 0.0274685911156952932089L;
}

void TestXasObject::pipeline()
{
    QFETCH(bool, ln);
    QFETCH(bool, negate);
    QFETCH(bool, normPre);
    QFETCH(bool, normPost);
    QFETCH(long double, expected);

    // The coefficients are set in every row, also where the switches are off, so the rows show
    // that a coefficient alone has no effect.
    auto xas = Spectrum(3, {"7000 2.0 1.0"});
    SetColumns(*xas, {1}, {2});
    xas->Set(&TSpectrumSettings::Ln, ln);
    xas->Set(&TSpectrumSettings::Negate, negate);
    xas->Set(&TSpectrumSettings::NormPre, normPre);
    xas->Set(&TSpectrumSettings::NormPost, normPost);
    xas->Set(&TSpectrumSettings::PreSlope, 0.0001L);
    xas->Set(&TSpectrumSettings::PreIntercept, -1.5L);
    xas->Set(&TSpectrumSettings::PostC2, 1e-8L);
    xas->Set(&TSpectrumSettings::PostC1, 0.0002L);
    xas->Set(&TSpectrumSettings::PostC0, 1.2L);

    // A few units in the last place of 80 bits: the line's and the curve's terms round.
    const long double tolerance = 1e-18L * std::abs(expected);
    QVERIFY2(std::abs(xas->Value(0) - expected) <= tolerance,
             qPrintable(QString::number(double(xas->Value(0) - expected))));
    // Values computes the whole spectrum and Value a single point; both must arrive at the same
    // number.
    QCOMPARE(xas->Values()[0], xas->Value(0));
}

// Follows one point through the stages by switching them on one after another on the same
// spectrum. Each check has to stand before the next setting is changed, because Value uses the
// settings as they are at the call.
void TestXasObject::workedExample()
{
    auto xas = Spectrum(3, {"7000 2.0 1.0"});
    SetColumns(*xas, {1}, {2});
    xas->Set(&TSpectrumSettings::Ln, true);
    xas->Set(&TSpectrumSettings::Negate, true);
    QVERIFY(std::abs(xas->Value(0) - -0.693147L) < 1e-6L);
    xas->Set(&TSpectrumSettings::NormPre, true);
    xas->Set(&TSpectrumSettings::PreSlope, 0.0001L);
    xas->Set(&TSpectrumSettings::PreIntercept, -1.5L);
    QVERIFY(std::abs(xas->Value(0) - 0.106853L) < 1e-6L);
    xas->Set(&TSpectrumSettings::NormPost, true);
    // The other two coefficients are still 0, so the curve is the constant 1.2 and lies 1.2 -
    // (-0.8) = 2 above the line. That halves 0.106853 to 0.0534264.
    xas->Set(&TSpectrumSettings::PostC0, 1.2L);
    QVERIFY(std::abs(xas->PostCurve(7000) - 2.0L) < 1e-15L);
    QVERIFY(std::abs(xas->Value(0) - 0.0534264L) < 1e-7L);
}

// An empty set counts as 1, not as a sum of 0: without sets the ratio is 1, its logarithm 0, and a
// denominator alone gives 1 / 4 = 0.25. Several columns in a set are summed before the division,
// so {1, 2} over {2, 3} is (2 + 4) / (4 + 0.5).
void TestXasObject::columnSets_data()
{
    QTest::addColumn<ColumnList>("numerator");
    QTest::addColumn<ColumnList>("denominator");
    QTest::addColumn<bool>("ln");
    QTest::addColumn<bool>("negate");
    QTest::addColumn<long double>("expected");

    // Row: 7000, 2, 4, 0.5
    QTest::newRow("no sets") << ColumnList{} << ColumnList{} << false << false << 1.0L;
    QTest::newRow("no sets, Ln") << ColumnList{} << ColumnList{} << true << false << 0.0L;
    QTest::newRow("no sets, Negate") << ColumnList{} << ColumnList{} << false << true << -1.0L;
    QTest::newRow("numerator only, summed")
        << ColumnList{1, 2} << ColumnList{} << false << false << 6.0L;
    QTest::newRow("denominator only") << ColumnList{} << ColumnList{2} << false << false << 0.25L;
    QTest::newRow("column in both sets")
        << ColumnList{1} << ColumnList{1} << false << false << 1.0L;
    QTest::newRow("both sums") << ColumnList{1, 2} << ColumnList{2, 3} << false << false
                               << 6.0L / 4.5L;
    QTest::newRow("Ln then Negate")
        << ColumnList{2} << ColumnList{1} << true << true << -std::log(2.0L);
    QTest::newRow("energy column as numerator")
        << ColumnList{0} << ColumnList{} << false << false << 7000.0L;
    // The set is not empty, but its column does not exist in this file. It therefore gives the sum
    // 0 and not the 1 of an empty set, and 0 / 4 is 0.
    QTest::newRow("numerator set beyond the file: sum 0")
        << ColumnList{5} << ColumnList{2} << false << false << 0.0L;
}

void TestXasObject::columnSets()
{
    QFETCH(ColumnList, numerator);
    QFETCH(ColumnList, denominator);
    QFETCH(bool, ln);
    QFETCH(bool, negate);
    QFETCH(long double, expected);

    auto xas = Spectrum(4, {"7000 2 4 0.5"});
    SetColumns(*xas, numerator, denominator);
    xas->Set(&TSpectrumSettings::Ln, ln);
    xas->Set(&TSpectrumSettings::Negate, negate);
    QCOMPARE(xas->Value(0), expected);
}

// The shift is added to the energies and to their extremes, 7000 - 12.25 = 6987.75, but the table
// stays as read: with column 0 as numerator the value is still 7010.5. These numbers are exact in
// binary, so no tolerance is needed.
void TestXasObject::shiftMovesEnergyOnly()
{
    auto xas = Spectrum(2, {"7000 2", "7010.5 3"});
    xas->Set(&TSpectrumSettings::Shift, -12.25L);
    SetColumns(*xas, {0}, {});
    QCOMPARE(xas->Energy(0), 6987.75L);
    QCOMPARE(xas->Energy(1), 6998.25L);
    QCOMPARE(xas->Value(1), 7010.5L);
    QCOMPARE(xas->MinEnergy(), 6987.75L);
    QCOMPARE(xas->MaxEnergy(), 6998.25L);
}

// Wherever the overflowing point lies, and whichever extreme it would have become.
void TestXasObject::shiftedEnergyOverflowsInTheExtremes_data()
{
    // The largest 80-bit long double is about 1.19e4932, so 1e4932 can still be read from the
    // file, while adding a shift of the same size gives 2e4932 and overflows.
    QTest::addColumn<QList<QByteArray>>("rows");
    QTest::addColumn<long double>("shift");

    QTest::newRow("first point, upwards") << QList<QByteArray>{"1e4932 1", "7000 1"} << 1e4932L;
    QTest::newRow("middle point, upwards")
        << QList<QByteArray>{"7000 1", "1e4932 1", "7010 1"} << 1e4932L;
    QTest::newRow("last point, downwards")
        << QList<QByteArray>{"7000 1", "7010 1", "-1e4932 1"} << -1e4932L;
}

void TestXasObject::shiftedEnergyOverflowsInTheExtremes()
{
    QFETCH(QList<QByteArray>, rows);
    QFETCH(long double, shift);

    auto xas = Spectrum(2, rows);
    xas->Set(&TSpectrumSettings::Shift, shift);
    // Both extremes must fail, also the one that the overflowing point would not have decided.
    // Moved upwards the point could only become the maximum, yet MinEnergy reports it too.
    QCOMPARE(TestSupport::RaisedMessage([&] { xas->MinEnergy(); }), QString("Gleitkommaüberlauf"));
    QCOMPARE(TestSupport::RaisedMessage([&] { xas->MaxEnergy(); }), QString("Gleitkommaüberlauf"));
}

void TestXasObject::postCurve()
{
    auto xas = Spectrum(2, {"7000 1"});
    xas->Set(&TSpectrumSettings::PreSlope, 0.0001L);
    xas->Set(&TSpectrumSettings::PreIntercept, -1.5L);
    xas->Set(&TSpectrumSettings::PostC2, 2e-7L);
    xas->Set(&TSpectrumSettings::PostC1, -0.003L);
    xas->Set(&TSpectrumSettings::PostC0, 4.0L);
    const long double x = 7123.5L;
    // The terms are grouped as x * x first and then added from the highest power down. Another
    // grouping could round differently in the last place.
    const long double polynomial = 2e-7L * (x * x) + -0.003L * x + 4.0L;
    QCOMPARE(xas->PreLine(x), 0.0001L * x + -1.5L);
    QCOMPARE(xas->PostCurve(x), polynomial);
    // From here on PostCurve returns the height above the line instead of the polynomial itself,
    // while the coefficients stay as they were. PreLine gave the line above although the switch
    // was still off.
    xas->Set(&TSpectrumSettings::NormPre, true);
    QCOMPARE(xas->PostCurve(x), polynomial - (0.0001L * x + -1.5L));
}

// The stored values belong to the settings they were computed under: a setter that changes
// anything makes the next reading compute them again, one that changes nothing keeps them.
void TestXasObject::storedValuesFollowTheSettings()
{
    auto xas = Spectrum(3, {"7000 2 1", "7010 3 1"});
    SetColumns(*xas, {1}, {2});
    QCOMPARE(xas->Value(1), 3.0L); // computed, not stored
    QVERIFY(!xas->ValuesCurrent());
    // Values stores what it computes, in contrast to Value above, and this makes the values
    // current.
    QCOMPARE(xas->Values(), (std::vector<long double>{2.0L, 3.0L}));
    QVERIFY(xas->ValuesCurrent());

    // Three changes that change nothing: Negate is already false, the settings are a copy of the
    // spectrum's own, and column 1 is already in the numerator. None of them may throw the stored
    // values away.
    xas->Set(&TSpectrumSettings::Negate, false);
    xas->SetSettings(TSpectrumSettings(xas->Settings()));
    xas->SetNumerator(1, true);
    QVERIFY(xas->ValuesCurrent());

    // The stored values stop being current as soon as the setting changes, not at the next
    // reading. Value must then give -3 and not the stored 3.
    xas->Set(&TSpectrumSettings::Negate, true);
    QVERIFY(!xas->ValuesCurrent());
    QCOMPARE(xas->Value(1), -3.0L);
    QCOMPARE(xas->Values(), (std::vector<long double>{-2.0L, -3.0L}));
    // Drops the values although no setting has changed; the next call of Values would compute them
    // again.
    xas->DiscardValues();
    QVERIFY(!xas->ValuesCurrent());
}

// Bit c of a 16-bit set stands for column c: column 3 is 0x0008 and column 15 is 0x8000. Clearing
// column 4 in 0xFFFF leaves 0xFFEF. Columns from 16 on have no bit, so setting or clearing them
// must leave the set as it is and not wrap round to a lower column.
void TestXasObject::setBits_data()
{
    QTest::addColumn<bool>("denominator");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("expected");

    for (const bool denominator : {false, true}) {
        const char *set = denominator ? "denominator" : "numerator";
        QTest::addRow("%s: set column 3", set) << denominator << 0 << 3 << true << 0x0008;
        QTest::addRow("%s: clear column 3", set) << denominator << 0x0008 << 3 << false << 0;
        QTest::addRow("%s: set again", set) << denominator << 0x0009 << 3 << true << 0x0009;
        QTest::addRow("%s: clear keeps others", set)
            << denominator << 0xFFFF << 4 << false << 0xFFEF;
        QTest::addRow("%s: column 15", set) << denominator << 0 << 15 << true << 0x8000;
        QTest::addRow("%s: column 16 ignored", set)
            << denominator << 0x0001 << 16 << true << 0x0001;
        QTest::addRow("%s: clearing column 16 ignored", set)
            << denominator << 0xFFFF << 16 << false << 0xFFFF;
        QTest::addRow("%s: column 40 ignored", set) << denominator << 0 << 40 << true << 0;
    }
}

void TestXasObject::setBits()
{
    QFETCH(bool, denominator);
    QFETCH(int, start);
    QFETCH(int, column);
    QFETCH(bool, on);
    QFETCH(int, expected);

    // The file has a single column, yet columns up to 15 can be put in a set: the sets are not
    // limited by the file's width.
    auto xas = Spectrum(1, {"1"});
    // Pointers to members let one test body serve both sets. The other set is looked at as well,
    // so a setter that wrote to the wrong one, or to both, would be found.
    const auto set = denominator ? &TSpectrumSettings::NSelected : &TSpectrumSettings::ZSelected;
    const auto other = denominator ? &TSpectrumSettings::ZSelected : &TSpectrumSettings::NSelected;
    xas->Set(set, static_cast<std::uint16_t>(start));
    if (denominator)
        xas->SetDenominator(column, on);
    else
        xas->SetNumerator(column, on);
    QCOMPARE(xas->Settings().*set, expected);
    QCOMPARE(xas->Settings().*other, 0);
    for (int c = 0; c < 16; ++c) {
        const bool in = (expected >> c) & 1;
        QCOMPARE(denominator ? xas->IsDenominator(c) : xas->IsNumerator(c), in);
        QCOMPARE(denominator ? xas->IsNumerator(c) : xas->IsDenominator(c), false);
    }
    QVERIFY(!xas->IsNumerator(16) && !xas->IsDenominator(16));
}

// A file may hold more columns than the sets: those columns never enter a sum.
void TestXasObject::columnsBeyondTheSetsAreIgnored()
{
    // Column c holds c + 1, so the row reads 7000, 2, 3 up to 18. The full set covers columns 0 to
    // 15 and sums to 7000 + 135 = 7135; the cells 17 and 18 must be missing from it.
    QByteArray row = "7000";
    for (int c = 1; c < 18; ++c)
        row += " " + QByteArray::number(c + 1);
    auto xas = Spectrum(18, {row});
    xas->Set(&TSpectrumSettings::ZSelected, 0xFFFF);
    // If this call got through, the denominator would no longer be empty and the sum would be
    // divided by something other than 1.
    xas->SetDenominator(17, true);
    xas->SetNumerator(16, true);
    QCOMPARE(xas->Settings().NSelected, 0);
    QVERIFY(!xas->IsNumerator(16) && !xas->IsDenominator(17));
    long double sum = 7000.0L;
    for (int c = 1; c < 16; ++c)
        sum += c + 1;
    QCOMPARE(xas->Value(0), sum);
}

// Each row gives the data, the two plot switches, the coefficients of line and curve, and the
// extremes. The line counts for the minimum at the last row and for the maximum at the first, as
// suits a falling line; the curve's two ends can lower the minimum. The values themselves are
// always included.
void TestXasObject::extremes_data()
{
    QTest::addColumn<QList<QByteArray>>("rows");
    QTest::addColumn<bool>("plotNormPre");
    QTest::addColumn<bool>("plotNormPost");
    QTest::addColumn<long double>("slope");
    QTest::addColumn<long double>("intercept");
    QTest::addColumn<long double>("c2");
    QTest::addColumn<long double>("c1");
    QTest::addColumn<long double>("c0");
    QTest::addColumn<long double>("minValue");
    QTest::addColumn<long double>("maxValue");

    const QList<QByteArray> rising{"1 10", "2 11", "3 12"};
    QTest::newRow("values only") << rising << false << false << 0.0L << 0.0L << 0.0L << 0.0L << 0.0L
                                 << 10.0L << 12.0L;
    // L(1) = -100 lies below every value and L(3) = 100 above, yet neither end is looked at.
    QTest::newRow("rising line: min at last point, max at first point")
        << rising << true << false << 100.0L << -200.0L << 0.0L << 0.0L << 0.0L << 10.0L << 12.0L;
    // L(1) = 100 and L(3) = -100 now fall on the sides where they are looked at, so both extremes
    // come from the line and not from the values 10 to 12.
    QTest::newRow("falling line") << rising << true << false << -100.0L << 200.0L << 0.0L << 0.0L
                                  << 0.0L << -100.0L << 100.0L;
    // Q(1) = Q(3) = 0 and Q(2) = 50: the curve is looked at only at the first and last point.
    QTest::newRow("curve at both ends only")
        << rising << false << true << 0.0L << 0.0L << -50.0L << 200.0L << -150.0L << 0.0L << 12.0L;
    // First and last are rows, not the lowest and highest energies: E(first) = 2, E(last) = 1.
    QTest::newRow("first and last rows")
        << QList<QByteArray>{"2 10", "3 11", "1 12"} << true << false << 100.0L << -200.0L << 0.0L
        << 0.0L << 0.0L << -100.0L << 12.0L;
    // The one row is first and last at once: the line gives 5, the curve 3 and the value is 7,
    // hence 3 and 7.
    QTest::newRow("single point") << QList<QByteArray>{"5 7"} << true << true << 1.0L << 0.0L
                                  << 0.0L << 0.0L << 3.0L << 3.0L << 7.0L;
}

void TestXasObject::extremes()
{
    QFETCH(QList<QByteArray>, rows);
    QFETCH(bool, plotNormPre);
    QFETCH(bool, plotNormPost);
    QFETCH(long double, slope);
    QFETCH(long double, intercept);
    QFETCH(long double, c2);
    QFETCH(long double, c1);
    QFETCH(long double, c0);
    QFETCH(long double, minValue);
    QFETCH(long double, maxValue);

    auto xas = Spectrum(2, rows);
    SetColumns(*xas, {1}, {});
    // Only the plot switches are set, while NormPre and NormPost stay off. The values are thus the
    // plain column 1, and the line and the curve can affect nothing but the range.
    xas->Set(&TSpectrumSettings::PlotNormPre, plotNormPre);
    xas->Set(&TSpectrumSettings::PlotNormPost, plotNormPost);
    xas->Set(&TSpectrumSettings::PreSlope, slope);
    xas->Set(&TSpectrumSettings::PreIntercept, intercept);
    xas->Set(&TSpectrumSettings::PostC2, c2);
    xas->Set(&TSpectrumSettings::PostC1, c1);
    xas->Set(&TSpectrumSettings::PostC0, c0);
    QCOMPARE(xas->MinValue(), minValue);
    QCOMPARE(xas->MaxValue(), maxValue);
}

// The energies are not in order here, so their extremes have to be searched for and cannot be
// taken from the first and last row. Asking for an extreme of the values stores them, and after a
// change of setting MaxValue must compute them afresh: the largest of -4, -5 and -6 is -4.
void TestXasObject::extremesComputeTheStoredValues()
{
    auto xas = Spectrum(2, {"7010 4", "7000 5", "7020 6"});
    SetColumns(*xas, {1}, {});
    QCOMPARE(xas->MinEnergy(), 7000.0L);
    QCOMPARE(xas->MaxEnergy(), 7020.0L);
    QCOMPARE(xas->MinValue(), 4.0L);
    QVERIFY(xas->ValuesCurrent());
    xas->Set(&TSpectrumSettings::Negate, true);
    QCOMPARE(xas->MaxValue(), -4.0L);
    QCOMPARE(xas->Values(), (std::vector<long double>{-4.0L, -5.0L, -6.0L}));
}

// 1e-4000 / 1e4000 is far below the smallest long double and becomes 0 without an error, and
// 1e-4940 / 2 is kept with reduced precision. The lost value shows up later: once Ln is on, the
// logarithm of that 0 raises the error for a division by zero.
void TestXasObject::underflowIsSilent()
{
    auto xas = Spectrum(3, {"7000 1e-4000 1e4000", "7010 1e-4940 2"});
    SetColumns(*xas, {1}, {2});
    QCOMPARE(xas->Value(0), 0.0L);
    QCOMPARE(xas->Value(1), 1e-4940L / 2);
    xas->Set(&TSpectrumSettings::Ln, true);
    QCOMPARE(TestSupport::RaisedMessage([&] { xas->Value(0); }),
             QString("Gleitkommadivision durch Null"));
}

// Where plain floating point would quietly go on with an infinity or a NaN, Value raises one of
// three messages. A nonzero number over 0 and ln 0 count as division by zero, 0 / 0 and the
// logarithm of a negative number as invalid, and a result beyond the range as overflow.
void TestXasObject::valueErrors_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<ColumnList>("numerator");
    QTest::addColumn<ColumnList>("denominator");
    QTest::addColumn<bool>("ln");
    QTest::addColumn<bool>("normalise");
    QTest::addColumn<long double>("preSlope");
    QTest::addColumn<QString>("message");

    const QString zeroDivide = "Gleitkommadivision durch Null";
    const QString invalid = "Ungültige Gleitkommaoperation";
    const QString overflow = "Gleitkommaüberlauf";
    // With normalise: PreLine(E) = preSlope * E + 1 and PostCurve(E) = 1 - PreLine(E).
    QTest::newRow("zero denominator") << QByteArray("7000 2 0") << ColumnList{1} << ColumnList{2}
                                      << false << false << 0.0L << zeroDivide;
    // A denominator whose column the file lacks sums to 0 and is not treated as an empty set, so
    // the division fails.
    QTest::newRow("denominator only beyond the file")
        << QByteArray("7000 2 1") << ColumnList{1} << ColumnList{5} << false << false << 0.0L
        << zeroDivide;
    QTest::newRow("0 / 0") << QByteArray("7000 0 0") << ColumnList{1} << ColumnList{2} << false
                           << false << 0.0L << invalid;
    QTest::newRow("ln 0") << QByteArray("7000 0 1") << ColumnList{1} << ColumnList{2} << true
                          << false << 0.0L << zeroDivide;
    QTest::newRow("ln of a negative ratio") << QByteArray("7000 -2 1") << ColumnList{1}
                                            << ColumnList{2} << true << false << 0.0L << invalid;
    // Each number fits, but their sum of 2e4932 exceeds the largest long double.
    QTest::newRow("numerator sum overflows") << QByteArray("7000 1e4932 1e4932") << ColumnList{1, 2}
                                             << ColumnList{} << false << false << 0.0L << overflow;
    QTest::newRow("division by a tiny number overflows")
        << QByteArray("7000 1e4000 1e-4000") << ColumnList{1} << ColumnList{2} << false << false
        << 0.0L << overflow;
    // The line is 1 and the curve's height above it 1 - 1 = 0, so the value is (2 - 1) / 0. In the
    // next row it is (1 - 1) / 0, which is invalid and not a division by zero.
    QTest::newRow("post curve 0, value not 0")
        << QByteArray("7000 2") << ColumnList{1} << ColumnList{} << false << true << 0.0L
        << zeroDivide;
    QTest::newRow("post curve 0, value 0") << QByteArray("7000 1") << ColumnList{1} << ColumnList{}
                                           << false << true << 0.0L << invalid;
    // The product 1e4930 * 7000 = 7e4933 is already too large before the intercept is added.
    QTest::newRow("pre line overflows") << QByteArray("7000 1") << ColumnList{1} << ColumnList{}
                                        << false << true << 1e4930L << overflow;
}

void TestXasObject::valueErrors()
{
    QFETCH(QByteArray, row);
    QFETCH(ColumnList, numerator);
    QFETCH(ColumnList, denominator);
    QFETCH(bool, ln);
    QFETCH(bool, normalise);
    QFETCH(long double, preSlope);
    QFETCH(QString, message);

    // The row under test comes second, after an ordinary one, so the error has to belong to the
    // point asked for. A row of two cells gets 0 in the third column, which its empty denominator
    // set does not use.
    auto xas = Spectrum(3, {"6990 1 1", row});
    SetColumns(*xas, numerator, denominator);
    xas->Set(&TSpectrumSettings::Ln, ln);
    xas->Set(&TSpectrumSettings::NormPre, normalise);
    xas->Set(&TSpectrumSettings::NormPost, normalise);
    xas->Set(&TSpectrumSettings::PreSlope, preSlope);
    xas->Set(&TSpectrumSettings::PreIntercept, 1.0L);
    xas->Set(&TSpectrumSettings::PostC0, 1.0L);
    QCOMPARE(TestSupport::RaisedMessage([&] { xas->Value(1); }), message);
}

// Three ways to have no points. In the second, the line after the marker is dropped, so one row
// remains, but without any cell; such a spectrum has a row and still no energy or value to plot.
void TestXasObject::spectrumWithoutPoints_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("rows");

    QTest::newRow("columns without rows") << TestSupport::SpectrumText(3, {}) << 0;
    QTest::newRow("rows without columns") << QByteArray("%d\r\n7000 1 2\r\n7010 3 4\r\n") << 1;
    QTest::newRow("no data block") << QByteArray("%c\r\nnothing\r\n") << 0;
}

void TestXasObject::spectrumWithoutPoints()
{
    QFETCH(QByteArray, content);
    QFETCH(int, rows);

    TXasObject xas(TestSupport::WriteFile(*m_dir, "empty.txt", content));
    QVERIFY(!xas.HasPoints());
    // The list of values follows the number of rows even where HasPoints is false, so it has one
    // entry for the row without columns.
    QCOMPARE(xas.Values().size(), size_t(rows));
    // Columns, line and curve are switched on to show that nothing tries to read a first or last
    // row: the extremes are simply 0 and no error is raised.
    SetColumns(xas, {1}, {2});
    xas.Set(&TSpectrumSettings::PlotNormPre, true);
    xas.Set(&TSpectrumSettings::PlotNormPost, true);
    QCOMPARE(xas.MinEnergy(), 0.0L);
    QCOMPARE(xas.MaxEnergy(), 0.0L);
    QCOMPARE(xas.MinValue(), 0.0L);
    QCOMPARE(xas.MaxValue(), 0.0L);
}

namespace {

// Rows of energy, I0 and I1 with ratios between 0.33 and 1.
QList<QByteArray> LongRows(int count)
{
    // The energies rise by 0.01 from 7000, so row 10,000 is at 7100.00 and row 39,999 at 7399.99.
    // Since 97 and 89 are prime, a pair of counts comes back only after 8,633 rows, and values
    // taken from the wrong row would be noticed. Both counts stay positive, so the logarithm is
    // defined everywhere.
    QList<QByteArray> rows;
    for (int i = 0; i < count; ++i)
        rows.append(QByteArray::number(7000 + 0.01 * i, 'f', 2) + ' ' +
                    QByteArray::number(1 + 0.01 * (i % 97)) + ' ' +
                    QByteArray::number(3 - 0.02 * (i % 89)));
    return rows;
}

} // namespace

// 40,000 points are computed in parallel parts, bit for bit as Value gives them one by one. With
// failing points the error is that of the first, and the values are not current.
void TestXasObject::longSpectrumInParts()
{
    // Two spectra from the same rows: one computes its values as a whole, the other is asked point
    // by point and so never stores any.
    QList<QByteArray> rows = LongRows(40000);
    auto inParts = Spectrum(3, rows);
    auto oneByOne = Spectrum(3, rows);
    for (TXasObject *xas : {inParts.get(), oneByOne.get()}) {
        SetColumns(*xas, {1}, {2});
        xas->Set(&TSpectrumSettings::Ln, true);
        xas->Set(&TSpectrumSettings::Negate, true);
    }
    // Called for its side effect: finding the minimum computes and stores the values of all
    // points.
    inParts->MinValue();
    QVERIFY(inParts->ValuesCurrent());
    for (size_t i = 0; i < oneByOne->PointCount(); ++i)
        QVERIFY(TestSupport::SameBits(inParts->Values()[i], oneByOne->Value(i)));

    // The two bad rows lie far apart and fail with different messages, so the message shows which
    // one was reported. Even if the part holding row 35,000 fails earlier in time, the error of
    // row 20,000 must win.
    rows[20000] = "7200 0 1";  // ln 0
    rows[35000] = "7350 -1 1"; // ln of a negative ratio
    auto failing = Spectrum(3, rows);
    SetColumns(*failing, {1}, {2});
    failing->Set(&TSpectrumSettings::Ln, true);
    failing->Set(&TSpectrumSettings::Negate, true);
    QCOMPARE(TestSupport::RaisedMessage([&] { failing->MinValue(); }),
             QString("Gleitkommadivision durch Null"));
    QVERIFY(!failing->ValuesCurrent());
    // After the failure single points can still be computed. Row 19,999 is the same in both files,
    // so the neighbour of the bad row must give the same number.
    QVERIFY(TestSupport::SameBits(failing->Value(19999), oneByOne->Value(19999)));
}

using SpectrumChange = std::function<void(TXasObject &)>;
// Lets a function that changes a spectrum be a cell of the test data, so each row can bring its
// own steps.
Q_DECLARE_METATYPE(SpectrumChange)

// The fits leave their samples for the values computed next: whatever changed in between, the
// values are bit for bit those of a spectrum that was only given the same settings.
void TestXasObject::valuesAfterFits_data()
{
    QTest::addColumn<SpectrumChange>("change");
    QTest::addColumn<long double>("postRangeA");
    QTest::newRow("nothing") << SpectrumChange([](TXasObject &) {}) << 7200.0L;
    // The second range starts at 7050, inside the first one from 7010 to 7100, so the rows from
    // 7050 to 7100 belong to both fits.
    QTest::newRow("ranges overlapping") << SpectrumChange([](TXasObject &) {}) << 7050.0L;
    QTest::newRow("ln off") << SpectrumChange([](TXasObject &xas) {
        xas.Set(&TSpectrumSettings::Ln, false);
    }) << 7200.0L;
    QTest::newRow("negated") << SpectrumChange([](TXasObject &xas) {
        xas.Set(&TSpectrumSettings::Negate, false);
    }) << 7200.0L;
    QTest::newRow("other numerator")
        << SpectrumChange([](TXasObject &xas) { xas.SetNumerator(2, true); }) << 7200.0L;
    QTest::newRow("other denominator")
        << SpectrumChange([](TXasObject &xas) { xas.SetDenominator(2, false); }) << 7200.0L;
    QTest::newRow("coefficient") << SpectrumChange([](TXasObject &xas) {
        xas.Set(&TSpectrumSettings::PreSlope, 0.001L);
    }) << 7200.0L;
    QTest::newRow("shift") << SpectrumChange([](TXasObject &xas) {
        xas.Set(&TSpectrumSettings::Shift, 2.5L);
    }) << 7200.0L;
    QTest::newRow("values failed at the last point, then computed")
        << SpectrumChange([](TXasObject &xas) {
               // The curve minus the line is 0 at the last energy, 7399.99.
               xas.Set(&TSpectrumSettings::PreSlope, 0.0L);
               // With the line at 0 the curve is E - 7399.99. It reaches 0 exactly at the last
               // row, so the computation fails after the other points have had their turn. With
               // the constant -7500 the curve runs from -500 to -100.01, has no zero in the data,
               // and the values can be computed after all.
               xas.Set(&TSpectrumSettings::PreIntercept, 0.0L);
               xas.Set(&TSpectrumSettings::PostC2, 0.0L);
               xas.Set(&TSpectrumSettings::PostC1, 1.0L);
               xas.Set(&TSpectrumSettings::PostC0, -7399.99L);
               QCOMPARE(TestSupport::RaisedMessage([&] { xas.Values(); }),
                        QString("Gleitkommadivision durch Null"));
               xas.Set(&TSpectrumSettings::PostC0, -7500.0L);
           })
        << 7200.0L;
    // Ln ends as it began, but a fit without it lies in between, and no values are read between
    // the two fits. Samples left from the first of them must not get into the result.
    QTest::newRow("refitted, then stored twice") << SpectrumChange([](TXasObject &xas) {
        xas.Values();
        xas.Set(&TSpectrumSettings::Ln, false);
        xas.UpdateFits();
        xas.Set(&TSpectrumSettings::Ln, true);
        xas.UpdateFits();
    }) << 7200.0L;
    // The upper end of the first range goes to 7090, 7080 and back to 7100, and the values are
    // read before each fit. Rows that leave the range and later return to it must not keep numbers
    // from an earlier fit.
    QTest::newRow("values read between fits of other ranges")
        << SpectrumChange([](TXasObject &xas) {
               for (const long double b : {7090.0L, 7080.0L, 7100.0L}) {
                   xas.Values();
                   xas.Set(&TSpectrumSettings::NormPreRangeB, b);
                   xas.UpdateFits();
               }
           })
        << 7200.0L;
    // The edge fit is put between reading the values and two further fits with the sign turned
    // over and back, so what it leaves behind must not disturb them either.
    QTest::newRow("edge fitted between") << SpectrumChange([](TXasObject &xas) {
        xas.Values();
        xas.FitEdge();
        xas.Set(&TSpectrumSettings::Negate, false);
        xas.UpdateFits();
        xas.Set(&TSpectrumSettings::Negate, true);
        xas.UpdateFits();
    }) << 7200.0L;
}

// Fits a spectrum, lets the row's function change it and reads all its values. A second spectrum
// from the same rows receives the final settings, including the fitted coefficients, and computes
// each point singly without any fit. Whatever the first one reused from its fits must therefore
// have been right.
void TestXasObject::valuesAfterFits()
{
    QFETCH(SpectrumChange, change);
    QFETCH(long double, postRangeA);
    const QList<QByteArray> rows = LongRows(40000);
    auto fitted = Spectrum(3, rows);
    SetColumns(*fitted, {1}, {2});
    fitted->Set(&TSpectrumSettings::Ln, true);
    fitted->Set(&TSpectrumSettings::Negate, true);
    fitted->Set(&TSpectrumSettings::NormPre, true);
    fitted->Set(&TSpectrumSettings::NormPreRangeA, 7010.0L);
    fitted->Set(&TSpectrumSettings::NormPreRangeB, 7100.0L);
    fitted->Set(&TSpectrumSettings::NormPost, true);
    fitted->Set(&TSpectrumSettings::NormPostRangeA, postRangeA);
    fitted->Set(&TSpectrumSettings::NormPostRangeB, 7390.0L);
    fitted->UpdateFits();
    change(*fitted);
    // The reference must be taken after the change, and nothing may alter the spectrum while the
    // loop reads through it.
    const PackedArray &values = fitted->Values();
    auto given = Spectrum(3, rows);
    // Copied after Values has run, so both spectra work with the same coefficients.
    given->SetSettings(fitted->Settings());
    for (size_t i = 0; i < given->PointCount(); ++i)
        QVERIFY2(TestSupport::SameBits(values[i], given->Value(i)), qPrintable(QString::number(i)));
}

// The edge fit of a scan long enough to be copied in parallel stretches sees the points that
// EdgePoints::From prepares, also with a repeat or a fall where a stretch begins (40,000 points
// make eight stretches: 10,000 starts the third).
void TestXasObject::edgeOfALongSpectrumTakesItsPointsAsPrepared_data()
{
    // Row 9,999 has the energy 7099.99, so the three texts stand 0.01 above it, level with it and
    // 0.01 below it. The counts are the same in each, and the order of the energies is the one
    // thing that differs.
    QTest::addColumn<QByteArray>("row10000");
    QTest::newRow("ascending") << QByteArray("7100.00 1.2 2.5");
    QTest::newRow("repeat") << QByteArray("7099.99 1.2 2.5");
    QTest::newRow("fall") << QByteArray("7099.98 1.2 2.5");
}

void TestXasObject::edgeOfALongSpectrumTakesItsPointsAsPrepared()
{
    QFETCH(QByteArray, row10000);
    QList<QByteArray> rows = LongRows(40000);
    rows[10000] = row10000;
    auto xas = Spectrum(3, rows);
    SetColumns(*xas, {1}, {2});
    xas->Set(&TSpectrumSettings::NormMode, std::uint8_t{1});
    xas->FitEdge();
    // The reference is built from the public accessors one point at a time and goes through the
    // same preparation and the same parameters as the fit. A difference can then come only from
    // how the long spectrum was copied.
    std::vector<long double> energies, values;
    for (size_t i = 0; i < xas->PointCount(); ++i) {
        energies.push_back(xas->Energy(i));
        values.push_back(xas->UnnormalisedValue(i));
    }
    const EdgeResult expected =
        EdgeNormalisation::Normalise(EdgePoints::From(energies, values), xas->EdgeParametersSet());
    QVERIFY(xas->Edge() == expected);
}

// Runs the test slots with a QCoreApplication and needs no display. The generated file is included
// below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestXasObject)
#include "tst_xasobject.moc"
