/*
 * Drives saving and loading of spectrum lists against real files in a temporary folder, checking
 * both the bytes on disk and the objects that come back. Most tests write project text by hand or
 * save a list, load it into a fresh TXasObjList, and compare settings, point counts or the error
 * message. The last two go one level lower and call ProjectFile on single sections of a TIniFile.
 * The decimal separator and the current folder belong to the whole process and the temporary
 * folder to the whole test object, so what one test changes can reach the next unless init() or
 * the test itself resets it.
 */
#include "SettingsTableSupport.h"
#include "TestSupport.h"

#include "model/FitFlagRules.h"
#include "model/ProjectFile.h"
#include "model/TXasObjList.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/TIniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

// Three data rows below a three-column header; the row counts of 3 expected further down come from
// here, and 60003 in loadingFailures() is these three plus 60000 added ones.
const QByteArray kSpectrum = "%d\nCol 1 E eV\nCol 2 I0 counts\nCol 3 I1 counts\n# E I0 I1\n"
                             "7000 2 1\n7010 4 2\n7020 8 3\n";

// Builds a project with the single section 0. The keys follow FileName directly, so they belong to
// that section, and each key line has to bring its own line end.
QByteArray ProjectText(const std::string &measurement, const QByteArray &keys)
{
    return "[0]\r\nFileName=" + QByteArray::fromStdString(measurement) + "\r\n" + keys;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls init() before each data
// row as well as before each plain test. A slot whose name ends in _data fills the table for the
// slot of the same name without the ending.
class TestProjectFile : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Several tests switch the separator to a comma or loop over both, and reals are written
        // with whichever is set, so every test has to start from the point.
        NumberText::SetDecimalSeparator('.');
        m_measurement = TestSupport::WriteFile(m_dir, "spectrum.txt", kSpectrum);
        m_project = m_dir.filePath("project.xas").toStdString();
        // Write permission comes first because some platforms refuse to delete a read-only file.
        // When there is no project yet, both calls fail and their results are ignored, which
        // leaves the same state: no project file.
        QFile::setPermissions(QString::fromStdString(m_project),
                              QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(QString::fromStdString(m_project));
    }

    void savesEverySettingAndLoadsItBack()
    {
        TXasObjList list;
        for (int i = 0; i < 3; ++i) {
            // The values vary with i so that a mix-up between sections shows. The four fit flags
            // come out as 0011 for i = 0, 1100 for i = 1 and 1001 for i = 2, in the order NormPre,
            // NormPost, PlotNormPre, PlotNormPost. These are combinations the fit flag rules leave
            // alone; another one would be changed on loading and break the comparison.
            auto xas = std::make_unique<TXasObject>(m_measurement);
            xas->SetSelected(i != 1);
            xas->Set(&TSpectrumSettings::Ln, true);
            xas->Set(&TSpectrumSettings::Negate, i == 2);
            xas->Set(&TSpectrumSettings::ZSelected, static_cast<std::uint16_t>(2 + i));
            xas->Set(&TSpectrumSettings::NSelected, 0xFFFF);
            xas->Set(&TSpectrumSettings::NormPre, i != 0);
            xas->Set(&TSpectrumSettings::PlotNormPre, i == 0);
            // More digits than the file keeps: reals are written with 15 significant digits, so
            // this becomes 7080.12345678901, four digits before the point and eleven after it.
            xas->Set(&TSpectrumSettings::NormPreRangeA, 7080.123456789012345L);
            xas->Set(&TSpectrumSettings::NormPreRangeB, -2.5L + i);
            xas->Set(&TSpectrumSettings::NormPost, i == 1);
            xas->Set(&TSpectrumSettings::PlotNormPost, i != 1);
            xas->Set(&TSpectrumSettings::NormPostRangeA, 0.00005L);
            xas->Set(&TSpectrumSettings::NormPostRangeB, 1e15L);
            xas->Set(&TSpectrumSettings::Shift, -12.25L);
            list.Append(std::move(xas));
        }
        list.SaveToFile(m_project);
        const QByteArray first = TestSupport::ReadFile(QString::fromStdString(m_project));
        // Fixes key order, spelling and number format of section 0 as bytes. Flags are written as
        // 0 or 1, column sets as unsigned decimals (0xFFFF is 65535), and very small or large
        // reals in the short exponent form 5E-5 and 1E15.
        QVERIFY(first.startsWith("[0]\r\nFileName=" + QByteArray::fromStdString(m_measurement) +
                                 "\r\nSelected=1\r\nln=1\r\nnegate=0\r\nZSelected=2\r\n"
                                 "NSelected=65535\r\nNormPre=0\r\nPlotNormPre=1\r\n"
                                 "NormPreRangeA=7080.12345678901\r\nNormPreRangeB=-2.5\r\n"
                                 "NormPost=0\r\nPlotNormPost=1\r\nNormPostRangeA=5E-5\r\n"
                                 "NormPostRangeB=1E15\r\nShift=-12.25\r\n[1]\r\n"));
        // A section takes 16 lines: its header, FileName, Selected and 13 settings. Three sections
        // give 48 line ends, so a key added to the format changes this number.
        QCOMPARE(first.count("\r\n"), 3 * 16);

        TXasObjList loaded;
        loaded.LoadFromFile(m_project);
        QCOMPARE(loaded.Count(), 3);
        for (int i = 0; i < 3; ++i) {
            const TXasObject &a = list.Xas(i);
            const TXasObject &b = loaded.Xas(i);
            QCOMPARE(b.FileName(), a.FileName());
            QCOMPARE(b.Selected(), a.Selected());
            QCOMPARE(b.Settings().Ln, a.Settings().Ln);
            QCOMPARE(b.Settings().Negate, a.Settings().Negate);
            QCOMPARE(b.Settings().ZSelected, a.Settings().ZSelected);
            QCOMPARE(b.Settings().NSelected, a.Settings().NSelected);
            QCOMPARE(b.Settings().NormPre, a.Settings().NormPre);
            QCOMPARE(b.Settings().PlotNormPre, a.Settings().PlotNormPre);
            QCOMPARE(b.Settings().NormPost, a.Settings().NormPost);
            QCOMPARE(b.Settings().PlotNormPost, a.Settings().PlotNormPost);
            QCOMPARE(b.Settings().NormPreRangeB, a.Settings().NormPreRangeB);
            QCOMPARE(b.Settings().Shift, a.Settings().Shift);
            // Compared with constants instead of the original object where the text decides the
            // result. NormPreRangeA comes back as the double nearest to the 15 written digits, not
            // as the longer value that was set.
            QCOMPARE(b.Settings().NormPostRangeB, 1e15L);
            QCOMPARE(b.Settings().NormPreRangeA, static_cast<long double>(7080.12345678901));
            QCOMPARE(b.Data().Values.RowCount(), size_t(3));
        }
        // Saving what was loaded must give the same bytes, so rounding happens once and does not
        // drift with repeated saves. This also covers NormPostRangeA, which the loop above leaves
        // out.
        loaded.SaveToFile(m_project);
        QCOMPARE(TestSupport::ReadFile(QString::fromStdString(m_project)), first);
    }

    // The table holds every field of the settings once (a flag that fits into the padding before
    // a real included), and a distinct value in every setting comes back from the project; the
    // fit coefficients are not stored.
    void settingsTableCoversEveryFieldAndRoundTrips()
    {
        const auto fields = SpectrumSettingsTable::Fields();
        // Equal counts alone would let one field listed twice hide one that is absent. Together
        // with the pairwise check below, which rejects duplicates, they prove that each field has
        // exactly one entry.
        QCOMPARE(SettingsTableSupport::FieldCount<TSpectrumSettings>(), fields.size());
        for (size_t i = 0; i < fields.size(); ++i)
            for (size_t j = i + 1; j < fields.size(); ++j)
                QVERIFY2(fields[i].member != fields[j].member, fields[j].key);

        TSpectrumSettings written;
        TSpectrumSettings expected;
        // Each field gets its own number, i + 1, so two keys swapped in the table would show.
        // Coefficients are changed in written only; expected keeps their defaults, and the final
        // comparison therefore fails if a coefficient ever reaches the file.
        for (size_t i = 0; i < fields.size(); ++i) {
            SettingsTableSupport::ChangeSetting(fields[i], written, int(i) + 1);
            if (fields[i].kind != SpectrumSettingsTable::Kind::Coefficient)
                SettingsTableSupport::ChangeSetting(fields[i], expected, int(i) + 1);
        }
        // Every flag on: the drawing flags win over subtracting and dividing when read.
        expected = FitFlagRules::Consistent(expected);
        TXasObjList list;
        list.Append(std::make_unique<TXasObject>(m_measurement));
        list.Xas(0).SetSettings(written);
        list.SaveToFile(m_project);
        TXasObjList loaded;
        loaded.LoadFromFile(m_project);

        const TSpectrumSettings &read = loaded.Xas(0).Settings();
        // Comparing field by field first makes a failure name the key concerned; the comparison of
        // the whole structure after it could only say that something differs. The visit is needed
        // because the member pointers have different types.
        for (const SpectrumSettingsTable::Field &field : fields)
            QVERIFY2(std::visit([&](auto member) { return read.*member == expected.*member; },
                                field.member),
                     field.key);
        QVERIFY(read == expected);
    }

    // A project edited by hand may hold fit flags the rules keep apart; every program reads them
    // as the main window shows them, so the desktop and the command-line tool draw the same.
    void fitFlagsAreReadAsTheRulesMakeThem_data()
    {
        // Each digit is one flag, in the order given here; the keys array and the flag list in the
        // test must keep that order too. In the row 0101, for instance, the stored NormPost and
        // PlotNormPost are on; drawing the curve turns NormPost off while NormPre ends up on,
        // which reads as 1001.
        QTest::addColumn<QString>("stored"); // NormPre, NormPost, PlotNormPre, PlotNormPost
        QTest::addColumn<QString>("read");
        QTest::newRow("kept: subtract and divide") << "1100"
                                                   << "1100";
        QTest::newRow("kept: draw both") << "0011"
                                         << "0011";
        QTest::newRow("dividing switches subtracting on") << "0100"
                                                          << "1100";
        QTest::newRow("drawing the curve stops dividing") << "0101"
                                                          << "1001";
        QTest::newRow("drawing the line stops subtracting and dividing") << "1110"
                                                                         << "0010";
        QTest::newRow("all on: the drawing flags win") << "1111"
                                                       << "0011";
    }

    void fitFlagsAreReadAsTheRulesMakeThem()
    {
        QFETCH(QString, stored);
        QFETCH(QString, read);
        const char *const keys[] = {"NormPre", "NormPost", "PlotNormPre", "PlotNormPost"};
        // The text is put together by hand because the test needs exactly the stored combination
        // in the file, whatever a save would write.
        QByteArray text = "[0]\r\nFileName=" + QByteArray::fromStdString(m_measurement) + "\r\n";
        for (int k = 0; k < 4; ++k)
            text += QByteArray(keys[k]) + "=" + stored[k].toLatin1() + "\r\n";
        const std::string project = TestSupport::WriteFile(m_dir, "edited.xas", text);
        TXasObjList loaded;
        loaded.LoadFromFile(project);
        const TSpectrumSettings &s = loaded.Xas(0).Settings();
        QString flags;
        for (bool flag : {s.NormPre, s.NormPost, s.PlotNormPre, s.PlotNormPost})
            flags += flag ? u'1' : u'0';
        QCOMPARE(flags, read);
    }

    void readingRules_data()
    {
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("zSelected");
        QTest::addColumn<double>("shift");

        // Every row differs from the defaults only in what its keys set, so the other expected
        // columns also check that a key does not disturb its neighbours.
        QTest::newRow("missing keys take defaults") << QByteArray() << false << 0 << 0.0;
        QTest::newRow("2 is true") << QByteArray("Selected=2\r\n") << true << 0 << 0.0;
        QTest::newRow("yes is false") << QByteArray("Selected=yes\r\n") << false << 0 << 0.0;
        QTest::newRow("hex column set") << QByteArray("ZSelected=0x10\r\n") << false << 16 << 0.0;
        // Column sets keep the low 16 bits of the number: -1 has all of them set and gives 65535,
        // and in the next row 70000 - 65536 leaves 4464.
        QTest::newRow("minus one is all columns")
            << QByteArray("ZSelected=-1\r\n") << false << 65535 << 0.0;
        QTest::newRow("low 16 bits") << QByteArray("ZSelected=70000\r\n") << false << 4464 << 0.0;
        QTest::newRow("junk column set") << QByteArray("ZSelected=abc\r\n") << false << 0 << 0.0;
        // Either separator may mark the fraction, but not both in one number. Such text gives the
        // default 0 instead of an error, unlike a number too large for a double, which
        // loadingFailures() expects to raise one.
        QTest::newRow("thousands separator is no number")
            << QByteArray("Shift=1,000.5\r\n") << false << 0 << 0.0;
        QTest::newRow("whole number under both")
            << QByteArray("Shift=7000\r\n") << false << 0 << 7000.0;
        // Key names match in any case, blanks around key and value are dropped, and one pair of
        // single or double quotes around the value is removed before it is converted.
        QTest::newRow("case, blanks and quotes")
            << QByteArray("  sElEcTeD = \"1\" \r\nSHIFT='7080.5'\r\n") << true << 0 << 7080.5;
        QTest::newRow("empty real") << QByteArray("Shift=\r\n") << false << 0 << 0.0;
    }

    void readingRules()
    {
        QFETCH(QByteArray, keys);
        QFETCH(bool, selected);
        QFETCH(int, zSelected);
        QFETCH(double, shift);
        WriteProject(ProjectText(m_measurement, keys));
        TXasObjList list;
        list.LoadFromFile(m_project);
        QCOMPARE(list.Count(), 1);
        QCOMPARE(list.Xas(0).Selected(), selected);
        QCOMPARE(int(list.Xas(0).Settings().ZSelected), zSelected);
        QCOMPARE(list.Xas(0).Settings().Shift, static_cast<long double>(shift));
    }

    void realsReadUnderEitherSeparator_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<long double>("value");
        QTest::newRow("whole") << QByteArray("7000") << 7000.0L;
        QTest::newRow("fraction with comma") << QByteArray("7080,5") << 7080.5L;
        QTest::newRow("fraction with point") << QByteArray("7080.5") << 7080.5L;
        QTest::newRow("negative with comma") << QByteArray("-2,25") << -2.25L;
        QTest::newRow("negative with point") << QByteArray("-2.25") << -2.25L;
        QTest::newRow("exponent with comma") << QByteArray("1,5E-5") << 1.5e-5L;
        QTest::newRow("exponent with point") << QByteArray("1.5E-5") << 1.5e-5L;
        // A separator without digits must read as 0 under both settings, whether or not it is the
        // current one.
        QTest::newRow("lone separator") << QByteArray(",") << 0.0L;
    }

    // A project moved between machines of different regional settings keeps its ranges.
    void realsReadUnderEitherSeparator()
    {
        QFETCH(QByteArray, text);
        QFETCH(long double, value);
        WriteProject(ProjectText(m_measurement, "NormPreRangeA=" + text + "\r\n"));
        for (char separator : {',', '.'}) {
            NumberText::SetDecimalSeparator(separator);
            TXasObjList list;
            list.LoadFromFile(m_project);
            // Reals pass through double on loading. 1.5E-5 has no exact binary form, so the long
            // double 1.5e-5L differs from what is read, and the expected value has to be narrowed
            // the same way; 7080.5 is exact and would match either way.
            QCOMPARE(list.Xas(0).Settings().NormPreRangeA,
                     static_cast<long double>(static_cast<double>(value)));
        }
    }

    // Saving keeps the user's separator, so older versions and peers read the file as before.
    void savingWritesTheUsersSeparatorAndReadsBackUnderTheOther()
    {
        NumberText::SetDecimalSeparator(',');
        TXasObjList list;
        list.Append(std::make_unique<TXasObject>(m_measurement));
        list.Xas(0).Set(&TSpectrumSettings::NormPreRangeA, 7080.5L);
        list.Xas(0).Set(&TSpectrumSettings::Shift, -1.5e-5L);
        list.SaveToFile(m_project);
        const QByteArray written = TestSupport::ReadFile(QString::fromStdString(m_project));
        QVERIFY(written.contains("NormPreRangeA=7080,5\r\n"));
        QVERIFY(written.contains("Shift=-1,5E-5\r\n"));
        NumberText::SetDecimalSeparator('.');
        TXasObjList loaded;
        loaded.LoadFromFile(m_project);
        // 7080.5 is exact in binary and can be compared directly, while -1.5e-5 is rounded to
        // double on loading, hence the cast in the next check.
        QCOMPARE(loaded.Xas(0).Settings().NormPreRangeA, 7080.5L);
        QCOMPARE(loaded.Xas(0).Settings().Shift, static_cast<long double>(-1.5e-5));
    }

    void loadingStopsAtTheFirstSectionWithoutFileName_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("count");
        const QByteArray file = "FileName=spectrum.txt\r\n";
        // Sections are looked up by number, starting at 0, until one is absent or has an empty
        // FileName. With 0 and 2 present the search ends at 1, so only one object is loaded and
        // section 2 is never reached; without section 0 the result is empty.
        QTest::newRow("gap after 0") << "[0]\r\n" + file + "[2]\r\n" + file << 1;
        QTest::newRow("empty name in 1")
            << "[0]\r\n" + file + "[1]\r\nFileName=\r\n[2]\r\n" + file << 1;
        QTest::newRow("no section 0") << "[1]\r\n" + file << 0;
        QTest::newRow("sections in any order, blank lines")
            << "[1]\r\n\r\n" + file + "\r\n[0]\r\n" + file << 2;
        // The length 12 has to be given because the data starts with a zero byte, at which a plain
        // string conversion would end and leave an empty file to test. The unclosed header at the
        // end must not count as section 0.
        QTest::newRow("binary junk") << QByteArray("\x00\xff[\x01]=\n\n[0\r\n", 12) << 0;
    }

    void loadingStopsAtTheFirstSectionWithoutFileName()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, count);
        WriteProject(text);
        // The folder stays current after this test, so a later test that depends on the current
        // folder has to set its own, as relativeNamesAreFoundBesideTheProject() does.
        QDir::setCurrent(m_dir.path()); // relative measurement names are taken as given
        TXasObjList list;
        list.LoadFromFile(m_project);
        QCOMPARE(list.Count(), count);
    }

    // A project names its measurements relative to its own folder; it opens from anywhere, and
    // a name that the current folder resolves keeps meaning that file.
    void relativeNamesAreFoundBesideTheProject_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("alsoInCurrentFolder");
        QTest::addColumn<bool>("projectNamedRelative");
        QTest::addColumn<int>("rows");

        QTest::newRow("beside the project") << QByteArray("spectrum.txt") << false << false << 3;
        QTest::newRow("relative project name") << QByteArray("spectrum.txt") << false << true << 3;
        QTest::newRow("in a subfolder") << QByteArray("data/sub.txt") << false << true << 3;
        // This row leaves work/spectrum.txt behind, since the temporary folder outlives the row.
        // Rows that expect spectrum.txt to be found beside the project must stay above it, or they
        // would read the one-row file instead of the three-row one.
        QTest::newRow("current folder comes first")
            << QByteArray("spectrum.txt") << true << false << 1;
        // A row count of -1 marks the case in which loading must fail.
        QTest::newRow("in neither folder") << QByteArray("gone.txt") << false << false << -1;
    }

    void relativeNamesAreFoundBesideTheProject()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, alsoInCurrentFolder);
        QFETCH(bool, projectNamedRelative);
        QFETCH(int, rows);
        QVERIFY(QDir(m_dir.path()).mkpath("work") && QDir(m_dir.path()).mkpath("data"));
        TestSupport::WriteFile(m_dir, "data/sub.txt", kSpectrum);
        if (alsoInCurrentFolder)
            TestSupport::WriteFile(m_dir, "work/spectrum.txt", "%d\nCol 1 E eV\n#\n7000\n");
        WriteProject("[0]\r\nFileName=" + name + "\r\nShift=2\r\n");
        const QString previousFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.filePath("work")));
        // Seen from the work folder, ../project.xas is the same file as m_project. The measurement
        // must then be looked up from the folder part of that relative name, so data/sub.txt is
        // found as ../data/sub.txt.
        const std::string project = projectNamedRelative ? "../project.xas" : m_project;

        TXasObjList list;
        const QString message = TestSupport::RaisedMessage([&] { list.LoadFromFile(project); });
        if (rows < 0) {
            QCOMPARE(message, "Datei nicht gefunden");
        } else {
            QCOMPARE(message, QString());
            QCOMPARE(list.Count(), 1);
            // The number of points tells which file was opened: 3 for the one beside the project,
            // 1 for the one in the current folder.
            QCOMPARE(list.Xas(0).Data().Values.RowCount(), size_t(rows));
            QCOMPARE(list.Xas(0).Settings().Shift, 2.0L);
            // The object keeps the name from the project, not the path at which the file was
            // found; otherwise the next save would tie the project to this location.
            QCOMPARE(QByteArray::fromStdString(list.Xas(0).FileName()), name);
            // Saving writes the name as it was read.
            list.SaveToFile(m_project);
            QVERIFY(TestSupport::ReadFile(QString::fromStdString(m_project))
                        .startsWith("[0]\r\nFileName=" + name + "\r\n"));
        }
        QVERIFY(QDir::setCurrent(previousFolder));
    }

    void missingProjectAddsNothing()
    {
        TXasObjList list;
        list.Append(std::make_unique<TXasObject>(m_measurement));
        // A project that does not exist is no error, and the object already in the list stays.
        list.LoadFromFile(m_dir.filePath("none.xas").toStdString());
        QCOMPARE(list.Count(), 1);
    }

    // With measurement files of a megabyte the sections are read at once; the outcome is the
    // one of reading them in turn, also when a later section fails as well.
    void loadingFailures_data()
    {
        QTest::addColumn<QByteArray>("secondSection");
        QTest::addColumn<bool>("thirdMissing");
        QTest::addColumn<bool>("large");
        QTest::addColumn<QString>("message");
        // The second section fails in each row, while the first one is good. 1E400 is beyond the
        // largest double, about 1.8E308.
        QTest::newRow("real beyond double")
            << QByteArray("Shift=1E400\r\n") << false << false << "Gleitkommaüberlauf";
        QTest::newRow("missing measurement file")
            << QByteArray() << false << false << "Datei nicht gefunden";
        // The second and third sections fail for different reasons here, so the message shows
        // which failure was reported: it has to be the one of the earlier section, even if the
        // third finishes first.
        QTest::newRow("large files, real beyond double, third missing")
            << QByteArray("Shift=1E400\r\n") << true << true << "Gleitkommaüberlauf";
        QTest::newRow("large files, second and third missing")
            << QByteArray() << true << true << "Datei nicht gefunden";
    }

    void loadingFailures()
    {
        QFETCH(QByteArray, secondSection);
        QFETCH(bool, thirdMissing);
        QFETCH(bool, large);
        QFETCH(QString, message);
        QByteArray measurement = QByteArray::fromStdString(m_measurement);
        if (large) {
            QByteArray text = kSpectrum;
            // Each line has 18 bytes, so 60000 of them add 1,080,000 and take the file past a
            // megabyte, where sections are read at once.
            for (int i = 0; i < 60000; ++i)
                text += "7030.5 2.25 1.125\n";
            measurement =
                QByteArray::fromStdString(TestSupport::WriteFile(m_dir, "large.txt", text));
        }
        // An empty secondSection stands for a missing measurement file; otherwise the section
        // names a good file and the failure comes from its key.
        const QByteArray second =
            secondSection.isEmpty()
                ? QByteArray("[1]\r\nFileName=" + m_dir.filePath("gone.txt").toUtf8() + "\r\n")
                : "[1]\r\nFileName=" + measurement + "\r\n" + secondSection;
        const QByteArray third =
            thirdMissing ? m_dir.filePath("gone too.txt").toUtf8() : measurement;
        WriteProject(ProjectText(measurement.toStdString(), "Selected=1\r\n") + second +
                     "[2]\r\nFileName=" + third + "\r\n");
        TXasObjList list;
        try {
            list.LoadFromFile(m_project);
            QFAIL("no error");
        } catch (const EOndulisError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
        // Sections before the failing one stay in the list, fully loaded with settings and points.
        // Nothing from the failing section or a later one may be added, even if it had already
        // been read.
        QCOMPARE(list.Count(), 1);
        QVERIFY(list.Xas(0).Selected());
        QCOMPARE(list.Xas(0).PointCount(), large ? size_t(60003) : size_t(3));
    }

    void savingAnEmptyListDeletesTheFile()
    {
        WriteProject("[0]\r\nFileName=x\r\n");
        // An empty list has no sections to write, so saving removes the project file instead of
        // leaving an empty one.
        TXasObjList().SaveToFile(m_project);
        QVERIFY(!QFile::exists(QString::fromStdString(m_project)));
        TXasObjList().SaveToFile(m_project); // nothing to delete: no error
    }

    void failedSavesKeepTheOldProject_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("read-only file") << "file"
                                        << "Dateizugriff verweigert";
        QTest::newRow("read-only folder") << "folder"
                                          << "Dateizugriff verweigert";
        QTest::newRow("missing folder") << "missing"
                                        << "In %1 kann nicht geschrieben werden";
    }

    void failedSavesKeepTheOldProject()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // Created only for the folder row, and before the folder and file are made. It lives until
        // the function returns, so setup, save and cleanup of that row all run under it.
        std::optional<TestSupport::Unprivileged> unprivileged; // root may write into any folder
        if (kind == "folder")
            unprivileged.emplace(m_dir.path());
        const QString folder = m_dir.filePath("projects");
        QVERIFY(QDir().mkpath(folder));
        QString target = folder + "/old.xas";
        const QByteArray old = "[0]\r\nFileName=old.txt\r\n";
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
        file.close();
        // Only the file is protected here, and its folder stays writable. On POSIX systems
        // renaming a new file over it would succeed, so the save has to respect the rights of the
        // target itself.
        if (kind == "file")
            QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup);
        // Without the write right no file can be created in the folder, but old.xas can still be
        // reached. This has to come after old.xas is written.
        if (kind == "folder")
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        // old.xas stays where it is as a bystander, so the checks after the save hold for this row
        // too.
        if (kind == "missing")
            target = folder + "/gone/new.xas";

        TXasObjList list;
        list.Append(std::make_unique<TXasObject>(m_measurement));
        try {
            list.SaveToFile(target.toStdString());
            QFAIL("no error");
        } catch (const EInOutError &error) {
            // %1 takes the full target path; the messages without a placeholder come back from
            // arg() unchanged.
            QCOMPARE(QString::fromUtf8(error.what()), message.arg(target));
        }
        // The rights are given back before the checks, and those of old.xas at the end, because
        // the next row opens the same file for writing and init() restores only m_project.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(TestSupport::ReadFile(folder + "/old.xas"), old);
        // Hidden entries are counted as well, so a leftover temporary file whose name starts with
        // a dot would be noticed.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left
        QFile::setPermissions(folder + "/old.xas", QFile::ReadOwner | QFile::WriteOwner);
    }

    void singleSectionWriteAndRead()
    {
        TXasObject xas(m_measurement);
        xas.Set(&TSpectrumSettings::Negate, true);
        xas.Set(&TSpectrumSettings::Shift, 3.5L);
        WriteProject("[other]\r\nkey=1\r\n");
        TIniFile ini(m_project);
        ProjectFile::WriteSection(xas, ini, "7");
        // The file must be updated before a second TIniFile opens it; this way the values read
        // back come from disk and not from the object they were written to.
        ini.UpdateFile();
        // Reading one section does not need a section 0 or an unbroken sequence; that rule belongs
        // to loading a list. The result is used after the temporary TIniFile is gone, so it must
        // not refer to it.
        const auto back = ProjectFile::ReadSection(TIniFile(m_project), "7");
        QVERIFY(back->Settings().Negate);
        QCOMPARE(back->Settings().Shift, 3.5L);
        // Sections that are not the project's own survive, and the new one is added after them.
        QVERIFY(TestSupport::ReadFile(QString::fromStdString(m_project))
                    .startsWith("[other]\r\nkey=1\r\n[7]\r\n"));
    }

    // A reader that computes the spectra as set converts the energy and the columns up to the
    // last chosen one, with the same numbers and the same fits.
    void computedColumnsOnly_data()
    {
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<int>("columns");
        // In a column set bit n stands for column n, counted from 0, and the expected count is the
        // highest set bit of both sets plus one. ZSelected=2 is bit 1 and NSelected=4 is bit 2,
        // giving 3 columns; 32770 sets bits 15 and 1 and is cut to the 5 columns of the file.
        QTest::newRow("numerator and denominator")
            << QByteArray("ZSelected=2\r\nNSelected=4\r\n") << 3;
        QTest::newRow("none chosen: the energy") << QByteArray() << 1;
        QTest::newRow("numerator only") << QByteArray("ZSelected=2\r\n") << 2;
        QTest::newRow("last column") << QByteArray("NSelected=16\r\n") << 5;
        QTest::newRow("beyond the file") << QByteArray("ZSelected=32770\r\n") << 5;
    }
    void computedColumnsOnly()
    {
        QFETCH(QByteArray, keys);
        QFETCH(int, columns);
        const std::string measurement = TestSupport::WriteFile(
            m_dir, "five.txt",
            "%d\nCol 1 E\nCol 2 A\nCol 3 B\nCol 4 C\nCol 5 D\n# E A B C D\n"
            "7000 2 1.5 9 3\n7010 4 2.25 8 6\n7020 8 3.125 7 9\n7030 16 5 6 12\n");
        // The range 6999 to 7040 encloses all four energies, so the fit uses every point.
        WriteProject(ProjectText(measurement, "Selected=1\r\nln=1\r\nNormPre=1\r\n"
                                              "NormPreRangeA=6999\r\nNormPreRangeB=7040\r\n" +
                                                  keys));
        const TIniFile ini(m_project);
        const auto all = ProjectFile::ReadSection(ini, "0");
        const auto computed = ProjectFile::ReadSection(ini, "0", ProjectFile::Columns::Computed);
        // The column descriptions stay complete even though fewer columns of values are converted.
        QCOMPARE(computed->Data().Columns, all->Data().Columns);
        QCOMPARE(computed->Data().Values.ColumnCount(), std::size_t(columns));
        QCOMPARE(computed->Data().Values.RowCount(), all->Data().Values.RowCount());
        for (std::size_t row = 0; row < all->Data().Values.RowCount(); ++row)
            for (int c = 0; c < columns; ++c)
                QCOMPARE(computed->Data().Values[row][c], all->Data().Values[row][c]);
        // Both fits must be brought up to date before the settings are compared, since the
        // coefficients are part of the settings and the comparison is meant to cover them.
        all->UpdateFits();
        computed->UpdateFits();
        QVERIFY(computed->Settings() == all->Settings());
        for (std::size_t i = 0; i < all->PointCount(); ++i)
            QCOMPARE(computed->Value(i), all->Value(i));
    }

private:
    // Writes the bytes unchanged, without line end translation, and replaces any earlier project.
    // The file is closed when the helper returns, so the test can load it at once.
    void WriteProject(const QByteArray &text)
    {
        QFile file(QString::fromStdString(m_project));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // One folder for all tests, removed together with the test object. init() renews only the
    // measurement and the project in it; other files written by a test stay for the later ones.
    QTemporaryDir m_dir;
    std::string m_measurement;
    std::string m_project;
};

// Supplies a main() with a QCoreApplication, so no display is needed. The moc output has to be
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
