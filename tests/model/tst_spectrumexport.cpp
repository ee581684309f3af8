/*
 * Exports spectra as text in the normalised and XDI formats and checks the headers around the
 * numbers. Sources are built from small files written to a shared temporary folder, or from a real
 * XDI file, then passed through TXasObject to SpectrumExport::Text. The tests look for whole
 * header lines including their line ends, so wrong order or stray breaks show up. The XDI export
 * is also read back and compared with its source.
 */
#include "TestSupport.h"

#include "model/ScanFiles.h"
#include "model/SpectrumExport.h"
#include "model/TXasObject.h"
#include "platform/NumberText.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

const QByteArray kSpectrum = "%d\nCol 1 E eV\nCol 2 A counts\nCol 3 B counts\n# E A B\n"
                             "1 3 1\n2 5 1\n3 7 1\n";

// The header lines up to the first row of numbers.
QList<QByteArray> HeaderLines(const std::string &text)
{
    // A line break let through from a name would start a line without '#', end this list early and
    // leave header text among the lines taken for numbers.
    QList<QByteArray> header;
    for (const QByteArray &line : QByteArray::fromStdString(text).split('\n')) {
        if (!line.startsWith('#'))
            break;
        header.append(line);
    }
    return header;
}

} // namespace

// The export headers name files, scans and columns; those names come from the user's files, and
// an HDF5 dataset's name may hold a line break.
class TestSpectrumExport : public QObject
{
    Q_OBJECT

private slots:
    // The expected numbers are written with a point, so the separator is set anew before each test
    // and data row.
    void init() { NumberText::SetDecimalSeparator('.'); }

    void namesWithLineBreaksStayOnTheirLines_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("nor") << int(SpectrumExport::Format::Normalised);
        QTest::newRow("xdi") << int(SpectrumExport::Format::Xdi);
    }
    void namesWithLineBreaksStayOnTheirLines()
    {
        QFETCH(int, format);
        const auto exportFormat = static_cast<SpectrumExport::Format>(format);
        const std::string path = TestSupport::WriteFile(m_dir, "line.txt", kSpectrum);
        TScan scan = ScanFiles::ReadScan(path, {});
        // The names are changed after reading, because a line-based text file could not hold these
        // breaks itself.
        scan.Key = "/entry\r1";
        scan.Data->Columns[1] = "A\nfrom\r\nhere=counts\n1 2";
        scan.Data->Metadata.Fields = {{"Sample.name", "Cu\nfoil"}};
        scan.Data->Metadata.Comments = {"two\r\nlines"};
        TXasObject xas(path + "\nE 1", std::move(scan));
        xas.Set(&TSpectrumSettings::ZSelected, 2u);
        const std::string text = SpectrumExport::Text(xas, exportFormat);
        const QList<QByteArray> lines = QByteArray::fromStdString(text).split('\n');
        const qsizetype header = HeaderLines(text).size();
        // The text ends in a line break, so the split leaves an empty last element after the three
        // rows.
        QCOMPARE(lines.mid(header), (QList<QByteArray>{"1 3", "2 5", "3 7", ""}));
        // Each break character turns into one '?', so "\r\n" gives two. The "\n" ending each
        // expected piece proves that the header line stops there.
        for (const char *kept : {"line.txt?E 1\n", "/entry?1\n", "(A?from??here) / (1)\n",
                                 "Sample.name: Cu?foil\n", "# two??lines\n"})
            QVERIFY2(text.find(kept) != std::string::npos, kept);
        if (exportFormat == SpectrumExport::Format::Normalised)
            QVERIFY2(text.find(": A?from??here (counts?1 2)\n") != std::string::npos, text.c_str());
    }

    // Every field and comment of an XDI file comes back from its XDI export, and its programs
    // stand in the version line before this one; the source's columns are the export's own.
    void xdiSourceTravelsWhole()
    {
        TXasObject source(TestSupport::RealData("cu_metal_rt.xdi"));
        source.Set(&TSpectrumSettings::ZSelected, 2u);
        const TSourceMetadata &given = source.Data().Metadata;
        // Pins down what was read before the export is compared with it; otherwise a reader that
        // lost fields would lose them on both sides unnoticed.
        QCOMPARE(given.Fields.size(), size_t(22));
        QCOMPARE(given.Comments, (std::vector<std::string>{"Cu foil Room Temperature",
                                                           "measured at beamline 13-ID"}));
        const std::string text = SpectrumExport::Text(source, SpectrumExport::Format::Xdi);
        QVERIFY2(text.starts_with("# XDI/1.0 GSE/1.0 Ondulis/"), text.c_str());
        const TXasData back(
            TestSupport::WriteFile(m_dir, "back.xdi", QByteArray::fromStdString(text)));
        std::vector<TSourceMetadata::Field> expected;
        // Column fields are left out on both sides, since the export describes its own columns.
        for (const TSourceMetadata::Field &field : given.Fields)
            if (!field.Name.starts_with("Column."))
                expected.push_back(field);
        std::vector<TSourceMetadata::Field> carried;
        // The export adds fields of the "Ondulis." family, which have no counterpart in the
        // source.
        for (const TSourceMetadata::Field &field : back.Metadata.Fields)
            if (!field.Name.starts_with("Column.") && !field.Name.starts_with("Ondulis."))
                carried.push_back(field);
        QCOMPARE(carried.size(), expected.size());
        // Compared index by index, so the fields have to keep their order as well as their
        // contents.
        for (size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(carried[i].Name, expected[i].Name);
            QCOMPARE(carried[i].Value, expected[i].Value);
        }
        QCOMPARE(back.Metadata.Comments, given.Comments);
        // The program's own version is spelled out here and has to follow when it changes.
        QCOMPARE(back.Metadata.Programs, (std::vector<std::string>{"GSE/1.0", "Ondulis/1.0.0"}));
    }

    // The own format's parameters named as XDI fields become fields; other parameters (a name
    // with a space, a name without a family) and the comment block become comments. Both formats
    // carry them, and a source without any gives the header it always gave.
    void ownFormatParametersBecomeFields_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QByteArray>("comments");
        // The comments' expected text starts with the last field and ends at the next header line,
        // which fixes their place: directly after the fields, with nothing in between.
        QTest::newRow("nor") << int(SpectrumExport::Format::Normalised)
                             << QByteArray("# source column 3: B (counts)\n"
                                           "# Element.symbol: Cu\n# Element.edge: K\n"
                                           "# Mono.d_spacing: 3.13553\n")
                             << QByteArray("# Mono.d_spacing: 3.13553\n# Cu foil, 300 K\n"
                                           "# Dwell = 1.0 s\n# Sample name = foil\n# value: ");
        // In XDI the comments stand between "# ///" and "#----", while the fields come before the
        // "Ondulis." ones.
        QTest::newRow("xdi") << int(SpectrumExport::Format::Xdi)
                             << QByteArray("# Column.2: mu\n# Element.symbol: Cu\n"
                                           "# Element.edge: K\n# Mono.d_spacing: 3.13553\n"
                                           "# Ondulis.source: ")
                             << QByteArray("\n# ///\n# Cu foil, 300 K\n# Dwell = 1.0 s\n"
                                           "# Sample name = foil\n#----\n");
    }
    void ownFormatParametersBecomeFields()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, fields);
        QFETCH(QByteArray, comments);
        const auto exportFormat = static_cast<SpectrumExport::Format>(format);
        // Both sources are written under the same name, so the headers name the same file. The
        // plain export has to be taken before the second write replaces it.
        TXasObject plain(TestSupport::WriteFile(m_dir, "plain.txt", kSpectrum));
        const std::string before = SpectrumExport::Text(plain, exportFormat);
        // Parameters are given with '=' and with ':', and with spaces around the value, to show
        // that both separators work and values are trimmed.
        TXasObject xas(TestSupport::WriteFile(
            m_dir, "plain.txt",
            "%c\n  Cu foil, 300 K\n%p\n  Element.symbol = Cu\n  Element.edge: K\n"
            "Mono.d_spacing =  3.13553 \n  Dwell = 1.0 s\n Sample name = foil\n" +
                kSpectrum));
        const std::string text = SpectrumExport::Text(xas, exportFormat);
        QVERIFY2(text.find(fields.toStdString()) != std::string::npos, text.c_str());
        QVERIFY2(text.find(comments.toStdString()) != std::string::npos, text.c_str());
        std::string without = text;
        // Lines that a format does not write, such as "# ///" in the normalised one, are skipped.
        // One occurrence of each is erased, so a line written twice would remain and fail the
        // comparison.
        for (const char *line :
             {"# Element.symbol: Cu\n", "# Element.edge: K\n", "# Mono.d_spacing: 3.13553\n",
              "# ///\n", "# Cu foil, 300 K\n", "# Dwell = 1.0 s\n", "# Sample name = foil\n"})
            if (const auto at = without.find(line); at != std::string::npos)
                without.erase(at, std::strlen(line));
        QCOMPARE(without, before);
    }

    // A SPEC scan gives its title and its "#D" date as XDI's start time; a date of another form
    // stays as it is, as a comment.
    void specScanGivesTitleAndDate_data()
    {
        QTest::addColumn<QString>("scan");
        QTest::addColumn<QByteArray>("expected");
        // The file's head and the scan carry different times. The expected 16:52:03 is the scan's
        // own, not the head's 16:51:31.
        QTest::newRow("date") << "1.1"
                              << QByteArray("# Column.2: mu\n# Scan.title: ascan E 1 3\n"
                                            "# Scan.start_time: 2016-02-03T16:52:03\n");
        // The title is directly followed by the source field, so no start time may be written for
        // "yesterday".
        QTest::newRow("other date") << "2.1" << QByteArray("# Scan.title: b\n# Ondulis.source: ");
    }
    void specScanGivesTitleAndDate()
    {
        QFETCH(QString, scan);
        QFETCH(QByteArray, expected);
        const std::string path = TestSupport::WriteFile(
            m_dir, "scans.spec",
            "#F scans.spec\n#D Wed Feb 03 16:51:31 2016\n\n#S 1 ascan E 1 3\n"
            "#D Wed Feb  3 16:52:03 2016\n#L E A\n1 3\n2 5\n\n#S 2 b\n#D yesterday\n#L E A\n"
            "1 2\n");
        TXasObject xas(path, scan.toStdString());
        xas.Set(&TSpectrumSettings::ZSelected, 2u);
        const std::string text = SpectrumExport::Text(xas, SpectrumExport::Format::Xdi);
        QVERIFY2(text.find(expected.toStdString()) != std::string::npos, text.c_str());
        // Checked both ways: the comment must be there for scan 2.1 and must be absent for scan
        // 1.1, whose date became a field.
        QCOMPARE(text.find("# date: yesterday\n") != std::string::npos, scan == "2.1");
    }

private:
    // Shared by the tests and kept as long as the test object, so a file written again under the
    // same name replaces the earlier one.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestSpectrumExport)
#include "tst_spectrumexport.moc"
