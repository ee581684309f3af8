/*
 * Checks how several spectra are averaged into one, from the arithmetic up to saved projects.
 * SpectrumMerge::Merge is tested on bare number lists: it takes the first member's energies that
 * lie in every member's range, interpolates the others there, and returns mean and spread.
 * MergedSpectrum then applies this to spectra in a TXasObjList, where a merge points to its
 * members and may itself be a member. The remaining tests save, reload, recompute and remove rows,
 * and expect the points to follow.
 */
#include "TestSupport.h"

#include "model/MergedSpectrum.h"
#include "model/SpectrumMerge.h"
#include "model/TXasObjList.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"

#include <QTemporaryDir>
#include <QtTest>

using Numbers = std::vector<long double>;
// Needed to use the type in addColumn and QFETCH. The macro specialises a Qt template, so it has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Numbers)
using Rows = std::vector<size_t>;
Q_DECLARE_METATYPE(Rows)

namespace {

SpectrumMerge::Member MemberOf(const char *name, Numbers energies, Numbers values)
{
    return {name, std::move(energies), std::move(values)};
}

// Energies 7000, 7010, …; column 1 the values, column 2 all 1.
QByteArray Measurement(const std::vector<int> &values, int firstEnergy = 7000)
{
    // The second column of ones gives a spectrum something constant to select. With firstEnergy
    // 7005 and four values, the energies are 7005, 7015, 7025 and 7035.
    QByteArray text = "%d\nCol 1 E eV\nCol 2 mu\nCol 3 one\n# E mu one\n";
    for (size_t i = 0; i < values.size(); ++i)
        text += QByteArray::number(firstEnergy + 10 * static_cast<int>(i)) + " " +
                QByteArray::number(values[i]) + " 1\n";
    return text;
}

// A snapshot of what a spectrum shows after its settings and removals. The defaulted comparison is
// exact, so points that come back from a project may not differ even in the last bit.
struct Points
{
    Numbers energies;
    Numbers values;
    std::vector<size_t> rows;
    bool operator==(const Points &) const = default;
};

Points PointsOf(TXasObject &xas)
{
    // Indices count the points still present, whereas RowNumber gives the row in the source. With
    // row 0 of four removed, the three points carry rows 1, 2 and 3.
    Points points;
    for (size_t i = 0; i < xas.PointCount(); ++i) {
        points.energies.push_back(xas.Energy(i));
        points.values.push_back(xas.Value(i));
        points.rows.push_back(xas.RowNumber(i));
    }
    return points;
}

} // namespace

class TestSpectrumMerge : public QObject
{
    Q_OBJECT

private slots:
    void init() { NumberText::SetDecimalSeparator('.'); }

    void rule_data()
    {
        QTest::addColumn<Numbers>("secondEnergies");
        QTest::addColumn<Numbers>("secondValues");
        QTest::addColumn<Numbers>("energies");
        QTest::addColumn<Numbers>("mean");
        QTest::addColumn<Numbers>("spread");
        // The first member is always energies 1 … 5 with values 0, 2, 4, 6, 8.
        QTest::newRow("one grid: each member's own values")
            << Numbers{1, 2, 3, 4, 5} << Numbers{2, 2, 2, 2, 10} << Numbers{1, 2, 3, 4, 5}
            << Numbers{1, 2, 3, 4, 9} << Numbers{1, 0, 1, 2, 1};
        // At energy 3 the second member lies midway between 4 and 8, so 6. With the first's 4 this
        // gives mean 5 and spread 1. Energy 1 drops out because the second starts at 1.5.
        QTest::newRow("shifted grid: linear between neighbours")
            << Numbers{1.5L, 2.5L, 3.5L, 4.5L, 5.5L} << Numbers{0, 4, 8, 12, 16}
            << Numbers{2, 3, 4, 5} << Numbers{2, 5, 8, 11} << Numbers{0, 1, 2, 3};
        // At energy 3 the second gives 1 + 3 * 1 / 1.5 = 3 against the first's 4: mean 3.5, spread
        // 0.5. Its end points 2 and 4 belong to the common range.
        QTest::newRow("second shorter at both ends, its ends included")
            << Numbers{2, 3.5L, 4} << Numbers{1, 4, 5} << Numbers{2, 3, 4}
            << Numbers{1.5L, 3.5L, 5.5L} << Numbers{0.5L, 0.5L, 0.5L};
        // The second's energies 0 and 10 add no points to the result, but its line between them
        // supplies 2, 4, 6, 8 and 10.
        QTest::newRow("second longer: the first's energies only")
            << Numbers{0, 10} << Numbers{0, 20} << Numbers{1, 2, 3, 4, 5} << Numbers{1, 3, 5, 7, 9}
            << Numbers{1, 1, 1, 1, 1};
    }

    void rule()
    {
        QFETCH(Numbers, secondEnergies);
        QFETCH(Numbers, secondValues);
        const SpectrumMerge::Result result =
            SpectrumMerge::Merge({MemberOf("a", {1, 2, 3, 4, 5}, {0, 2, 4, 6, 8}),
                                  MemberOf("b", secondEnergies, secondValues)});
        QTEST(result.Energies, "energies");
        QTEST(result.Mean, "mean");
        QTEST(result.Spread, "spread");
    }

    // The interpolation's steps in their order, and the sums in member order, on numbers where
    // another order rounds differently.
    void interpolationAndSumsInTheirOrder()
    {
        // Values without an exact binary form, plus a third member so tiny that adding it early or
        // late in a sum can change the rounding.
        const long double e1 = 0.1L, e2 = 0.7L, e = 0.3L;
        const long double v1 = 1.0L / 3.0L, v2 = 2.0L / 7.0L, w = 1e-19L;
        const SpectrumMerge::Result result =
            SpectrumMerge::Merge({MemberOf("a", {e}, {1.0L}), MemberOf("b", {e1, e2}, {v1, v2}),
                                  MemberOf("c", {e1, e2}, {w, w})});
        // Multiplies by the distance before dividing by the interval. Computing the slope first is
        // equal on paper but may differ in the last bit.
        const long double between = v1 + (v2 - v1) * (e - e1) / (e2 - e1);
        const long double mean = (1.0L + between + w) / 3.0L;
        QCOMPARE(result.Mean.size(), size_t(1));
        // Compared with == because a tolerance would hide exactly the rounding differences this
        // test is about.
        QVERIFY(result.Mean[0] == mean);
        const long double d1 = 1.0L - mean, d2 = between - mean, d3 = w - mean;
        // The spread divides by the number of members, not by one less, so a single member has
        // spread 0 rather than a division by zero.
        QVERIFY(result.Spread[0] == std::sqrt((d1 * d1 + d2 * d2 + d3 * d3) / 3.0L));
    }

    void oneMemberIsItself()
    {
        const SpectrumMerge::Result result =
            SpectrumMerge::Merge({MemberOf("a", {1, 2, 4}, {0.1L, -3, 7})});
        // With one member nothing bounds the range but itself, so all its energies stay, and
        // unequal steps are fine.
        QCOMPARE(result.Energies, (Numbers{1, 2, 4}));
        QCOMPARE(result.Mean, (Numbers{0.1L, -3, 7}));
        QCOMPARE(result.Spread, (Numbers{0, 0, 0}));
    }

    void badMembers_data()
    {
        QTest::addColumn<Numbers>("second");
        QTest::addColumn<Numbers>("third");
        QTest::addColumn<QString>("message");
        QTest::newRow("falling") << Numbers{3, 2} << Numbers{1, 2}
                                 << "Die Energien steigen nicht an in b";
        // Equal neighbours count as not rising, since interpolating between them would divide by
        // zero. All offending members are named in one message.
        QTest::newRow("repeated energy, two bad")
            << Numbers{1, 1} << Numbers{2, 3, 3} << "Die Energien steigen nicht an in b, c";
        QTest::newRow("disjoint") << Numbers{5, 6} << Numbers{1, 2}
                                  << "Kein gemeinsamer Energiebereich von a, b, c";
        // The ranges do overlap, but neither 1 nor 2, the first member's energies, lies within 1.2
        // to 1.5, so no point would remain.
        QTest::newRow("overlap between the first's points")
            << Numbers{1.2L, 1.5L} << Numbers{1, 2}
            << "Kein gemeinsamer Energiebereich von a, b, c";
        // Having no energies is reported as a missing common range, not as energies that fail to
        // rise.
        QTest::newRow("empty member")
            << Numbers{} << Numbers{1, 2} << "Kein gemeinsamer Energiebereich von a, b, c";
    }

    void badMembers()
    {
        QFETCH(Numbers, second);
        QFETCH(Numbers, third);
        QFETCH(QString, message);
        try {
            SpectrumMerge::Merge({MemberOf("a", {1, 2}, {1, 1}),
                                  MemberOf("b", second, Numbers(second.size(), 1)),
                                  MemberOf("c", third, Numbers(third.size(), 1))});
            QFAIL("no error");
        } catch (const EOndulisError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
    }

    // A merge, a merge of merges and removed points come back from the project as they were.
    void projectKeysRoundTrip()
    {
        QTemporaryDir dir;
        const std::string a = TestSupport::WriteFile(dir, "a.txt", Measurement({1, 2, 3, 4, 5}));
        const std::string b = TestSupport::WriteFile(dir, "b.txt", Measurement({9, 8, 7, 6}, 7005));
        TXasObjList list;
        list.Append(std::make_unique<TXasObject>(a));
        list.Append(std::make_unique<TXasObject>(b));
        for (int i = 0; i < 2; ++i)
            list.Xas(i).Set(&TSpectrumSettings::ZSelected, 2);
        list.Xas(1).Set(&TSpectrumSettings::Shift, 1.5L);
        list.Xas(0).SetRemovedRows({3});
        // The order of members matters: b comes first, so the mean stands on b's shifted energies,
        // and a is interpolated, also across its removed row at 7030.
        list.Append(MergedSpectrum::Create({&list.Xas(1), &list.Xas(0)}));
        list.Append(MergedSpectrum::Create({&list.Xas(2), &list.Xas(0)}));
        // Rows can be removed from a merge as from a measurement, and it has settings of its own.
        // Both are set after creation and have to survive the project file.
        list.Xas(3).SetRemovedRows({0});
        list.Xas(3).Set(&TSpectrumSettings::Ln, true);
        const std::string project = dir.filePath("p.xas").toStdString();
        list.SaveToFile(project);
        const QByteArray text = TestSupport::ReadFile(QString::fromStdString(project));
        // Removed lists row numbers from 0, not a count: 3 is a's row at 7030.
        QVERIFY(text.contains("\r\nShift=0\r\nRemoved=3\r\n[1]\r\n"));
        // The numbers after Merge are the members' section numbers in member order, and the key
        // takes the place of FileName.
        QVERIFY(text.contains("[2]\r\nMerge=1,0\r\nSelected=1\r\n"));
        QVERIFY(text.contains("[3]\r\nMerge=2,0\r\n"));
        // Row 0 is removed here, so "Removed=0" does not mean that nothing was removed.
        QVERIFY(text.endsWith("Shift=0\r\nRemoved=0\r\n"));
        QVERIFY(!text.contains("[2]\r\nFileName"));

        TXasObjList back;
        back.LoadFromFile(project);
        QCOMPARE(back.Count(), 4);
        // The members are raw pointers. After loading they have to point at the new list's own
        // spectra.
        QVERIFY(back.Xas(3).MergeMembers ==
                (std::vector<TXasObject *>{&back.Xas(2), &back.Xas(0)}));
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(back.Xas(i).DisplayName(), list.Xas(i).DisplayName());
            QCOMPARE(back.Xas(i).RemovedRows(), list.Xas(i).RemovedRows());
            QVERIFY(PointsOf(back.Xas(i)) == PointsOf(list.Xas(i)));
        }
        QCOMPARE(list.Xas(3).DisplayName(), "Mittel aus Mittel, a.txt");
        // Up to three members are named and the rest counted: five members give three names and "2
        // weiteren". A spectrum may occur more than once.
        QCOMPARE(MergedSpectrum::Create(
                     {&list.Xas(0), &list.Xas(1), &list.Xas(0), &list.Xas(1), &list.Xas(0)})
                     ->DisplayName(),
                 "Mittel aus a.txt, b.txt, a.txt und 2 weiteren");
        // b shifted to 7006.5 … 7036.5 lies within a's 7000 … 7040 without 7030.
        QCOMPARE(PointsOf(list.Xas(2)).energies, (Numbers{7006.5L, 7016.5L, 7026.5L, 7036.5L}));
        // The merge of merges has four energies, all within a's range, and its first row is
        // removed.
        QCOMPARE(list.Xas(3).PointCount(), size_t(3));
        QCOMPARE(PointsOf(list.Xas(3)).rows, (std::vector<size_t>{1, 2, 3}));
        // Saving the loaded list has to reproduce the file byte for byte, so loading loses no key
        // and changes no number's form.
        back.SaveToFile(project);
        QCOMPARE(TestSupport::ReadFile(QString::fromStdString(project)), text);
    }

    // Computed again, a merge of merges follows its members' settings as they are now.
    void recomputedMergesFollowTheirMembers()
    {
        QTemporaryDir dir;
        const std::string a = TestSupport::WriteFile(dir, "a.txt", Measurement({1, 2, 3, 4, 5}));
        TXasObjList list;
        list.Append(std::make_unique<TXasObject>(a));
        list.Append(std::make_unique<TXasObject>(a));
        list.Append(MergedSpectrum::Create({&list.Xas(0), &list.Xas(1)}));
        list.Append(MergedSpectrum::Create({&list.Xas(2), &list.Xas(0)}));
        // Changed after both merges were made, so they still hold points from the old settings
        // until computed again.
        list.Xas(0).Set(&TSpectrumSettings::Shift, 10);
        list.Xas(0).Set(&TSpectrumSettings::ZSelected, 2);
        // The outer merge is passed before the inner one it depends on; the caller need not sort
        // them.
        MergedSpectrum::RecomputeAll({&list.Xas(3), &list.Xas(2)});
        QCOMPARE(PointsOf(list.Xas(2)).energies, (Numbers{7010, 7020, 7030, 7040}));
        // The first member now gives 1, 2, 3, 4 at these energies and the second, with no column
        // selected, gives 1 throughout: (2 + 1) / 2 = 1.5 at 7020.
        QCOMPARE(PointsOf(list.Xas(2)).values, (Numbers{1, 1.5L, 2, 2.5L}));
        // At 7020 this is (1.5 + 2) / 2 = 1.75. Had the inner merge still held its old ones, it
        // would be 1.5.
        QCOMPARE(PointsOf(list.Xas(3)).values, (Numbers{1, 1.75L, 2.5L, 3.25L}));
    }

    // Removed rows act as if the file lacked them, wherever they stand.
    void removedRowsAreAsIfNotInTheFile_data()
    {
        QTest::addColumn<Rows>("removed");
        QTest::newRow("first") << Rows{0};
        QTest::newRow("last") << Rows{5};
        QTest::newRow("neighbours, given twice and out of order") << Rows{3, 2, 3};
        // The file has rows 0 to 5, so 9 matches nothing and may not raise an error.
        QTest::newRow("three apart, beyond the last ignored") << Rows{0, 3, 5, 9};
    }

    void removedRowsAreAsIfNotInTheFile()
    {
        QFETCH(Rows, removed);
        QTemporaryDir dir;
        const std::vector<int> values = {3, 5, 4, 6, 9, 2};
        std::vector<int> kept;
        std::vector<size_t> keptRows;
        for (size_t r = 0; r < values.size(); ++r)
            if (std::find(removed.begin(), removed.end(), r) == removed.end()) {
                kept.push_back(values[r]);
                keptRows.push_back(r);
            }
        QByteArray without = "%d\nCol 1 E eV\nCol 2 mu\nCol 3 one\n# E mu one\n";
        // Energies follow the original row number, so the shorter file has gaps where rows are
        // missing. Measurement could not write that, as its steps are even.
        for (size_t r : keptRows)
            without += QByteArray::number(7000 + 10 * static_cast<int>(r)) + " " +
                       QByteArray::number(values[r]) + " 1\n";
        TXasObject whole(TestSupport::WriteFile(dir, "whole.txt", Measurement(values)));
        TXasObject cut(TestSupport::WriteFile(dir, "cut.txt", without));
        for (TXasObject *xas : {&whole, &cut}) {
            xas->Set(&TSpectrumSettings::ZSelected, 2);
            xas->Set(&TSpectrumSettings::NormPre, true);
            xas->Set(&TSpectrumSettings::NormPreRangeA, 7000);
            xas->Set(&TSpectrumSettings::NormPreRangeB, 7050);
        }
        whole.SetRemovedRows(removed);
        // Fits have to be updated after the rows are removed, so that they rest on the remaining
        // points, as in the shorter file.
        whole.UpdateFits();
        cut.UpdateFits();
        QVERIFY(whole.Settings() == cut.Settings());
        Points expected = PointsOf(cut);
        // Row numbers are where the two may differ: with row 0 removed, the whole file keeps 1 to
        // 5 while the shorter one counts 0 to 4.
        expected.rows = keptRows;
        QVERIFY(PointsOf(whole) == expected);
        QCOMPARE(whole.MinValue(), cut.MinValue());
        QCOMPARE(whole.MaxEnergy(), cut.MaxEnergy());
        // Removing hides rows without discarding them, so an empty list brings all six back.
        whole.SetRemovedRows({});
        QCOMPARE(whole.PointCount(), values.size());
    }

    void badMergeSections_data()
    {
        QTest::addColumn<QByteArray>("merge");
        QTest::addColumn<QString>("message");
        QTest::newRow("itself") << QByteArray("0,1")
                                << "Das Mittel in Abschnitt 1 enthält sich selbst";
        QTest::newRow("missing section")
            << QByteArray("0,7")
            << "Das Mittel in Abschnitt 1 nennt einen Abschnitt, der fehlt: 0,7";
        // Section 2 stands after the merge that names it, so a merge may refer forward. The error
        // is about the ranges, 7000 to 7010 against 8000 to 8010, not about a missing section.
        QTest::newRow("no common energies")
            << QByteArray("0,2")
            << "Kein gemeinsamer Energiebereich von Spektrum a.txt, Spektrum b.txt";
    }

    // The spectra before the failing merge stay loaded, as with an unreadable file.
    void badMergeSections()
    {
        QFETCH(QByteArray, merge);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const std::string a = TestSupport::WriteFile(dir, "a.txt", Measurement({1, 2}));
        const std::string b = TestSupport::WriteFile(dir, "b.txt", Measurement({1, 2}, 8000));
        const std::string project = TestSupport::WriteFile(
            dir, "p.xas",
            "[0]\nFileName=" + QByteArray::fromStdString(a) + "\n[1]\nMerge=" + merge +
                "\n[2]\nFileName=" + QByteArray::fromStdString(b) + "\n");
        TXasObjList list;
        try {
            list.LoadFromFile(project);
            QFAIL("no error");
        } catch (const EOndulisError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
        // Section 0 remains. The measurement in section 2 does not, even in the case where the
        // merge names it.
        QCOMPARE(list.Count(), 1);
    }
};

QTEST_APPLESS_MAIN(TestSpectrumMerge)
#include "tst_spectrummerge.moc"
