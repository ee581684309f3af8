/*
 * Holds FloatMath::Ln to the result of std::log for long double, bit for bit, so a difference in
 * the last place already fails. One test walks a table of values around the switch of method and
 * at the ends of the range; the other draws many random values and stops at the first mismatch.
 */
#include "platform/FloatMath.h"

#include "TestSupport.h"

#include <QTest>

#include <cfloat>
#include <cmath>
#include <random>

class TestFloatMath : public QObject
{
    Q_OBJECT

private slots:
    void lnIsTheLibrarysLogarithm_data();
    void lnIsTheLibrarysLogarithm();
    void lnOfManyRatios();
};

// Where the logarithm changes its way of computing (within 0.29 of 1, as a double, or not) and
// the ends of the range.
void TestFloatMath::lnIsTheLibrarysLogarithm_data()
{
    QTest::addColumn<long double>("x");
    // The limit is 0.29 rounded to double and then widened, so 1.0L + limit is not the same number
    // as 1.29L. That is why the rows "as written" stand beside the computed borders.
    const long double limit = static_cast<long double>(0.29);
    QTest::newRow("one") << 1.0L;
    QTest::newRow("just above one") << std::nextafter(1.0L, 2.0L);
    QTest::newRow("just below one") << std::nextafter(1.0L, 0.0L);
    QTest::newRow("1 + limit") << 1.0L + limit;
    QTest::newRow("above 1 + limit") << std::nextafter(1.0L + limit, 2.0L);
    QTest::newRow("below 1 + limit") << std::nextafter(1.0L + limit, 0.0L);
    QTest::newRow("1 - limit") << 1.0L - limit;
    QTest::newRow("above 1 - limit") << std::nextafter(1.0L - limit, 2.0L);
    QTest::newRow("below 1 - limit") << std::nextafter(1.0L - limit, 0.0L);
    QTest::newRow("1.29 as written") << 1.29L;
    QTest::newRow("0.71 as written") << 0.71L;
    QTest::newRow("two") << 2.0L;
    QTest::newRow("ten") << 10.0L;
    QTest::newRow("a ratio of counts") << 1.21e5L / 9.90664e4L;
    QTest::newRow("largest") << LDBL_MAX;
    QTest::newRow("smallest normal") << LDBL_MIN;
    QTest::newRow("smallest subnormal") << LDBL_TRUE_MIN;
}

void TestFloatMath::lnIsTheLibrarysLogarithm()
{
    QFETCH(long double, x);
    QVERIFY(TestSupport::SameBits(FloatMath::Ln(x), std::log(x)));
}

// Ratios of intensities as a measurement gives them, and numbers of every size.
void TestFloatMath::lnOfManyRatios()
{
    std::mt19937_64 random(20270104);
    std::uniform_real_distribution<double> near(0.5, 2.0);
    std::uniform_int_distribution<int> exponent(-16000, 16000);
    for (int n = 0; n < 200000; ++n) {
        // Even rounds give ratios from 0.5 to 2; the factor 1 + 2^-40 fills bits below the 53 a
        // double holds. Odd rounds scale by a power of two up to 2^16000 either way.
        const long double x =
            n % 2 == 0 ? static_cast<long double>(near(random)) * (1.0L + 0x1p-40L)
                       : std::ldexp(static_cast<long double>(near(random)), exponent(random));
        if (!TestSupport::SameBits(FloatMath::Ln(x), std::log(x)))
            QFAIL(qPrintable(QString("ln differs at %1").arg(static_cast<double>(x), 0, 'g', 17)));
    }
}

QTEST_GUILESS_MAIN(TestFloatMath)
#include "tst_floatmath.moc"
