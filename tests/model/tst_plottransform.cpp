/*
 * Runs the plot transform backwards and forwards again: a pixel gives an energy and a value, and
 * these must give the same pixel. A data-driven test feeds its rows to one fixed transform,
 * including a pixel outside the picture. Another test takes a default-constructed transform, which
 * has no inverse and has to raise.
 */
#include "TestSupport.h"

#include "model/TPlotTransform.h"

#include <QTest>

namespace {

// 0.5 columns per energy unit from 100, 4 rows per value unit from 2, in a picture 400 rows high.
constexpr TPlotTransform Transform{100, 2, 0.5L, 4};
constexpr int Height = 400;

} // namespace

class TestPlotTransform : public QObject
{
    Q_OBJECT

private slots:
    void inverseUndoesTheTransform_data();
    void inverseUndoesTheTransform();
    void inverseOfAZeroScaleRaises();
};

void TestPlotTransform::inverseUndoesTheTransform_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<long double>("energy");
    QTest::addColumn<long double>("value");

    QTest::newRow("column 0, bottom row: the minima") << 0 << 399 << 100.0L << 2.0L;
    // Row 0 lies 399 rows above the bottom one, so its value is 2 + 399 / 4 = 101.75; column 10
    // gives 100 + 10 / 0.5 = 120.
    QTest::newRow("column 10, top row") << 10 << 0 << 120.0L << 101.75L;
    QTest::newRow("left of and below the picture") << -3 << 403 << 94.0L << 1.0L;
}

// The read-out's numbers, and the pixel they came from when transformed back.
void TestPlotTransform::inverseUndoesTheTransform()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(long double, energy);
    QFETCH(long double, value);

    QVERIFY(Transform.Invertible());
    QCOMPARE(Transform.EnergyAt(x), energy);
    QCOMPARE(Transform.ValueAt(y, Height), value);
    QCOMPARE(Transform.Column(Transform.EnergyAt(x)), x);
    QCOMPARE(Transform.Row(Transform.ValueAt(y, Height), Height), y);
}

void TestPlotTransform::inverseOfAZeroScaleRaises()
{
    // Default construction leaves the transform not invertible, so both inverses must raise
    // instead of returning an infinity.
    const TPlotTransform beforeFirstRender;
    QVERIFY(!beforeFirstRender.Invertible());
    QCOMPARE(TestSupport::RaisedMessage([&] { beforeFirstRender.EnergyAt(5); }),
             "Gleitkommadivision durch Null");
    QCOMPARE(TestSupport::RaisedMessage([&] { beforeFirstRender.ValueAt(0, Height); }),
             "Gleitkommadivision durch Null");
}

QTEST_GUILESS_MAIN(TestPlotTransform)
#include "tst_plottransform.moc"
