/*
 * Checks that aligning spectra to a reference finds the energy shift that lays them over it. The
 * first test uses a real iron foil measurement as both reference and spectrum, so the right answer
 * is known: the shift given to the reference. The second feeds TAlignmentReference a few points
 * directly and expects an error.
 */
#include "TestSupport.h"

#include "model/SpectrumAlignment.h"
#include "model/TAlignmentReference.h"
#include "model/TXasObject.h"
#include "platform/Exceptions.h"

#include <QtTest>

#include <cmath>

namespace {

// ln(i0 / itrans) of the iron foil: column 2 over column 1.
std::unique_ptr<TXasObject> IronFoil()
{
    auto xas = std::make_unique<TXasObject>(std::string(ONDULIS_TEST_DATA) + "/fe_k_foil.txt");
    xas->Set(&TSpectrumSettings::ZSelected, 4);
    xas->Set(&TSpectrumSettings::NSelected, 2);
    xas->Set(&TSpectrumSettings::Ln, true);
    return xas;
}

} // namespace

class TestSpectrumAlign : public QObject
{
    Q_OBJECT

private slots:
    // The reference is the foil with a shift; the spectrum the same measurement, also on a
    // coarser grid (every other row left out), with a shift of its own that aligning replaces.
    void recoversKnownShiftsOfARealSpectrum_data()
    {
        QTest::addColumn<double>("referenceShift");
        QTest::addColumn<double>("ownShift");
        QTest::addColumn<bool>("everyOtherRow");
        QTest::newRow("+3.7") << 3.7 << 0.0 << false;
        QTest::newRow("-12.345, own shift 5") << -12.345 << 5.0 << false;
        QTest::newRow("+19.5 on every other row") << 19.5 << 0.0 << true;
        QTest::newRow("-0.004 on every other row, own shift -7") << -0.004 << -7.0 << true;
    }

    void recoversKnownShiftsOfARealSpectrum()
    {
        QFETCH(double, referenceShift);
        QFETCH(double, ownShift);
        QFETCH(bool, everyOtherRow);
        const auto reference = IronFoil();
        reference->Set(&TSpectrumSettings::Shift, referenceShift);
        const auto xas = IronFoil();
        xas->Set(&TSpectrumSettings::Shift, ownShift);
        if (everyOtherRow) {
            std::vector<size_t> odd;
            // Removes rows 1, 3, 5 and so on, keeping 0, 2, 4. The two grids then differ, and the
            // match has to work between points.
            for (size_t r = 1; r < xas->PointCount(); r += 2)
                odd.push_back(r);
            xas->SetRemovedRows(odd);
        }
        // The result has one shift per spectrum in the order passed: index 0 is the spectrum to
        // align, index 1 the reference itself.
        const std::vector<long double> shifts =
            SpectrumAlignment::Shifts({xas.get(), reference.get()}, *reference);
        QCOMPARE(shifts.size(), size_t(2));
        // The found shift is absolute, not a correction to the spectrum's own: with -12.345 and an
        // own shift of 5, the answer is -12.345, not -17.345. The search is allowed an error of
        // 0.005.
        QVERIFY2(std::fabs(shifts[0] - referenceShift) < 0.005,
                 qPrintable(QString::number(double(shifts[0]), 'g', 10)));
        // The reference, listed among the spectra, keeps its shift.
        QCOMPARE(double(shifts[1]), referenceShift);
    }

    void tooLittleCommonRange()
    {
        // Both curves are identical and cover the same 0 to 50, yet this is still too little to
        // align on. The message names the reference first.
        const TAlignmentReference reference(
            {"Spektrum r", {0, 10, 20, 30, 40, 50}, {0, 1, 0, 1, 0, 1}});
        try {
            reference.BestShift({"Spektrum s", {0, 10, 20, 30, 40, 50}, {0, 1, 0, 1, 0, 1}});
            QFAIL("no error");
        } catch (const EOndulisError &error) {
            QCOMPARE(
                QString::fromUtf8(error.what()),
                "Zu wenig gemeinsamer Energiebereich zum Ausrichten von Spektrum r, Spektrum s");
        }
    }
};

QTEST_APPLESS_MAIN(TestSpectrumAlign)
#include "tst_spectrumalign.moc"
