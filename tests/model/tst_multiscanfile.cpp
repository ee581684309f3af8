/*
 * Checks that a file holding several scans can be listed, read scan by scan, and carried through a
 * spectrum list and a saved project. Most tests write a small text file to a temporary folder,
 * call ScanFiles or build a TXasObject on it, and compare the outcome with literal text or with
 * the same numbers read from a "%d" file. A scan is addressed by a key of its number and its
 * occurrence, so the second "#S 1" is 1.2. The sample text kScans is shared by most tests, and a
 * change to it shifts their expected keys, counts and comments.
 */
#include "model/ScanFiles.h"
#include "model/TXasData.h"
#include "model/TXasObjList.h"
#include "model/TXasObject.h"

#include "TableSupport.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

using TableSupport::ScanList;
using TableSupport::TableDifference;
using TableSupport::ToStringList;

// Repeated scan numbers, an aborted scan, one without "#L", one without rows, multichannel
// lines with continuations.
const QByteArray kScans = "#F scans.dat\n"
                          "#E 1765900000\n"
                          "#O0 th  tth\n"
                          "\n"
                          "#S 1  ascan  th 0 1 2 0.1\n"
                          "#N 3\n"
                          "#L Two Theta  Monitor  Detector\n"
                          "1.5 100 5\n"
                          "@A 1 2 3\\\n"
                          " 4 5 6\\\n"
                          " 7 8\n"
                          "2.5 100 6\n"
                          "\n"
                          "#S 2  dscan x -1 1\n"
                          "#L E  I0\n"
                          "7100 1e-3 17\n"
                          "7101 nan\n"
                          "#C Wed Dec 16 aborted after 2 points.\n"
                          "#S 1  repeat\n"
                          "1 2\n"
                          "3 4\n"
                          "#S 7  nothing measured\n"
                          "#L a  b\n";

} // namespace

// Qt Test runs each private slot as a separate test, but a slot ending in _data only fills the
// rows for the slot it is named after.
class TestMultiScanFile : public QObject
{
    Q_OBJECT

private slots:
    void listsScansInFileOrder()
    {
        // The folder and its files are deleted when dir goes out of scope, so it has to outlive
        // the reads, and no file passes from one test to the next.
        QTemporaryDir dir;
        const std::string path = TestSupport::WriteFile(dir, "scans.dat", kScans);
        // Each line reads key|title|rows|columns. Scan 2.1 has two labels but three numbers in its
        // first row, which gives 3 columns; 7.1 has no rows, so its 2 columns come from "#L"
        // alone.
        QCOMPARE(ScanList(ScanFiles::ListScans(path)), QString("1.1|ascan  th 0 1 2 0.1|2|3\n"
                                                               "2.1|dscan x -1 1|2|3\n"
                                                               "1.2|repeat|2|2\n"
                                                               "7.1|nothing measured|0|2"));
    }

    // Rows read by the own format's token rules, so the same digits give the same bits; the
    // multichannel lines and their continuations are no rows.
    void readsRowsAsTheOwnFormat()
    {
        QTemporaryDir dir;
        const std::string path = TestSupport::WriteFile(dir, "scans.dat", kScans);
        const std::string own = TestSupport::WriteFile(
            dir, "own.txt", TestSupport::SpectrumText(3, {"1.5 100 5", "2.5 100 6"}));
        QCOMPARE(
            TableDifference(ScanFiles::ReadScan(path, "1.1").Data->Values, TXasData(own).Values),
            QString());
        // The row "7101 nan" is expected as 7101 0 0: the word that is no number becomes 0, and so
        // does the third value the row lacks.
        const std::string ownWithZeros = TestSupport::WriteFile(
            dir, "zeros.txt", TestSupport::SpectrumText(3, {"7100 1e-3 17", "7101 0 0"}));
        const TScan aborted = ScanFiles::ReadScan(path, "2.1");
        QCOMPARE(TableDifference(aborted.Data->Values, TXasData(ownWithZeros).Values), QString());
        // The text after "=" is the unit, empty for scan columns. The third number has no label
        // and gets the numbered name Spalte3.
        QCOMPARE(ToStringList(aborted.Data->Columns), QStringList({"E=", "I0=", "Spalte3="}));
        QVERIFY(aborted.Data->Values.FirstColumnAscending());
    }

    void namesColumns_data()
    {
        QTest::addColumn<QByteArray>("labels");
        QTest::addColumn<QByteArray>("firstRow");
        QTest::addColumn<QStringList>("columns");
        // Two or more blanks separate names, so "Two Theta" stays whole and the three blanks
        // before I1 add no empty name.
        QTest::newRow("names with one space")
            << QByteArray("#L Two Theta  I0   I1\n") << QByteArray("1 2 3")
            << QStringList({"Two Theta=", "I0=", "I1="});
        // A label without a number keeps its column, so two numbers under three labels still give
        // three columns.
        QTest::newRow("fewer numbers") << QByteArray("#L E  I0  I1\n") << QByteArray("1 2")
                                       << QStringList({"E=", "I0=", "I1="});
        // Splitting at double blanks gives two names for three numbers; splitting at every blank
        // gives exactly three, so that reading wins.
        QTest::newRow("single blanks fit the numbers")
            << QByteArray("#L Two Theta  I0\n") << QByteArray("1 2 3")
            << QStringList({"Two=", "Theta=", "I0="});
        // With four numbers neither two nor three names match. The split at double blanks stands,
        // and columns 3 and 4 get numbered names.
        QTest::newRow("single blanks do not fit")
            << QByteArray("#L Two Theta  I0\n") << QByteArray("1 2 3 4")
            << QStringList({"Two Theta=", "I0=", "Spalte3=", "Spalte4="});
        QTest::newRow("no #L") << QByteArray() << QByteArray("1 2 3")
                               << QStringList({"Spalte1=", "Spalte2=", "Spalte3="});
    }
    void namesColumns()
    {
        QFETCH(QByteArray, labels);
        QFETCH(QByteArray, firstRow);
        QFETCH(QStringList, columns);
        QTemporaryDir dir;
        // The second row always has five numbers, more than any first row here, so the expected
        // columns show that the first row sets the width and later rows do not widen it.
        const std::string path =
            TestSupport::WriteFile(dir, "s.dat", "#S 1 x\n" + labels + firstRow + "\n9 9 9 9 9\n");
        // An empty key picks the first scan, and the result carries the key that was found, 1.1.
        const TScan scan = ScanFiles::ReadScan(path, "");
        QCOMPARE(scan.Key, std::string("1.1"));
        QCOMPARE(ToStringList(scan.Data->Columns), columns);
        QCOMPARE(scan.Data->Values.RowCount(), std::size_t{2});
        // Listing and reading must agree on the number of columns, whichever way the names were
        // split.
        QCOMPARE(ScanFiles::ListScans(path).front().Columns,
                 static_cast<std::size_t>(columns.size()));
    }

    void keepsFileAndScanHeaderAsComments()
    {
        QTemporaryDir dir;
        const std::string path = TestSupport::WriteFile(dir, "scans.dat", kScans);
        // The file header comes first, then the lines of this scan only, each without its "#" and
        // ended by CR LF. The "#C" line counts although it follows the rows; nothing of scan 1.1
        // appears.
        QCOMPARE(ScanFiles::ReadScan(path, "2.1").Data->Comments,
                 std::string("F scans.dat\r\nE 1765900000\r\nO0 th  tth\r\n"
                             "S 2  dscan x -1 1\r\nL E  I0\r\n"
                             "C Wed Dec 16 aborted after 2 points.\r\n"));
        // A scan without rows is no error: it gives an empty table that still has its named
        // columns.
        const TScan empty = ScanFiles::ReadScan(path, "7.1");
        QCOMPARE(empty.Data->Values.RowCount(), std::size_t{0});
        QCOMPARE(ToStringList(empty.Data->Columns), QStringList({"a=", "b="}));
    }

    // The "%d" rule comes first: such a file is the own format, read as ever.
    void ownFormatWithScanLineStaysOwnFormat()
    {
        QTemporaryDir dir;
        const QByteArray text = "%c\n#S 1 not a scan\n%d\nCol 1 E eV\nCol 2 I n\nskip\n1 2\n";
        const std::string path = TestSupport::WriteFile(dir, "own.txt", text);
        const TScan scan = ScanFiles::ReadScan(path, "");
        QCOMPARE(scan.Key, std::string());
        QCOMPARE(ToStringList(scan.Data->Columns), QStringList({"E=eV", "I=n"}));
        // A file of one table is listed as a single entry with empty key and title, here with 1
        // row and 2 columns.
        QCOMPARE(ScanList(ScanFiles::ListScans(path)), QString("||1|2"));
    }

    void missingScanNamesKeyAndFile()
    {
        QTemporaryDir dir;
        const std::string scanFile = TestSupport::WriteFile(dir, "scans.dat", kScans);
        const std::string own =
            TestSupport::WriteFile(dir, "own.txt", TestSupport::SpectrumText(1, {"1"}));
        // The own-format file has no scans at all, so asking it for a key must fail with the same
        // message as a key absent from a scan file.
        for (const std::string &path : {scanFile, own})
            QCOMPARE(TestSupport::RaisedMessage([&] { TXasObject xas(path, "3.1"); }),
                     "Der Scan 3.1 fehlt in der Datei " + QString::fromStdString(path));
    }

    // The list shows the scan beside the file name; a file of one table shows its name alone.
    void spectrumRemembersItsScan()
    {
        QTemporaryDir dir;
        const std::string scanFile = TestSupport::WriteFile(dir, "scans.dat", kScans);
        const std::string own =
            TestSupport::WriteFile(dir, "own.txt", TestSupport::SpectrumText(1, {"1"}));
        TXasObjList list;
        list.Append(std::make_unique<TXasObject>(scanFile, "1.2"));
        // Built without a key, this spectrum still shows 1.1 below, because it keeps the key of
        // the scan it was given.
        list.Append(std::make_unique<TXasObject>(scanFile));
        list.Append(std::make_unique<TXasObject>(own));
        std::vector<std::string> names;
        list.GetNames(names);
        QCOMPARE(ToStringList(names), QStringList({"scans.dat 1.2", "scans.dat 1.1", "own.txt"}));
    }

    // Beamline files: scan 2 written twice, a scan aborted before its first row, "#L" names
    // separated by single blanks.
    void readsRealBeamlineFiles()
    {
        QCOMPARE(ScanList(ScanFiles::ListScans(TestSupport::RealData("twoc.dat"))),
                 QString("1.1|ascan  y -25.09 -13.09  20 2|21|19\n"
                         "2.1|loopscan 100 2 0|33|17\n"
                         "2.2|loopscan 100 2 0|33|17"));
        const TScan repeated = ScanFiles::ReadScan(TestSupport::RealData("twoc.dat"), "2.2");
        QCOMPARE(ToStringList(repeated.Data->Columns).mid(0, 3),
                 QStringList({"Time=", "Epoch=", "Kth@15="}));
        // The scan has 33 rows, so index 32 is its last; the value must match the long double
        // literal bit for bit.
        QVERIFY(TestSupport::SameBits(repeated.Data->Values[32][0], 28.0209L));
        const std::string user = TestSupport::RealData("user6idd.dat");
        QCOMPARE(ScanList(ScanFiles::ListScans(user)),
                 QString("1.1|rotscan testing dummy 0 0 100 0.1 5|0|1\n"
                         "2.1|rotscan testing dummy 0 0 100 0.1 5|55|25"));
        const TScan named = ScanFiles::ReadScan(user, "2.1");
        QCOMPARE(named.Data->Columns.back(), std::string("Detector="));
    }

    // Only a spectrum with a scan gets the key, right after its file; loading finds the scan.
    void projectStoresTheScanAfterTheFileName()
    {
        QTemporaryDir dir;
        const std::string scanFile = TestSupport::WriteFile(dir, "scans.dat", kScans);
        const std::string own =
            TestSupport::WriteFile(dir, "own.txt", TestSupport::SpectrumText(1, {"1"}));
        TXasObjList list;
        list.Append(std::make_unique<TXasObject>(scanFile, "1.2"));
        list.Append(std::make_unique<TXasObject>(own));
        const std::string project = dir.filePath("p.xas").toStdString();
        list.SaveToFile(project);
        const QByteArray text = TestSupport::ReadFile(QString::fromStdString(project));
        // The order of the lines matters here: Scan stands between FileName and Selected.
        QVERIFY(text.startsWith("[0]\r\nFileName=" + QByteArray::fromStdString(scanFile) +
                                "\r\nScan=1.2\r\nSelected=0\r\n"));
        // One occurrence for two spectra shows that the one without a scan writes no Scan line,
        // not even an empty one.
        QCOMPARE(text.count("Scan="), 1);
        TXasObjList loaded;
        loaded.LoadFromFile(project);
        // The key survives the round trip, and the 2 points show that the rows were read again
        // from the scan file.
        QCOMPARE(loaded.Xas(0).ScanKey(), std::string("1.2"));
        QCOMPARE(loaded.Xas(0).PointCount(), std::size_t{2});
        QCOMPARE(loaded.Xas(1).ScanKey(), std::string());
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after
// it. The macro's main creates a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(TestMultiScanFile)
#include "tst_multiscanfile.moc"
