/*
 * Runs the built command-line tool as a separate process on small projects and checks its exit
 * code, both output streams and the files it writes. A test builds project text from sections,
 * writes it to a temporary folder, runs a command and compares the result with literal text, with
 * the same calculation done in this process by the model classes, or with a stored picture. The
 * temporary folder is shared by the whole run: the line spectrum is written anew before each test,
 * but files of earlier tests stay. A test that relies on a file being absent therefore needs a
 * name that no other test creates.
 */
#include "TestSupport.h"

#include "model/SpectrumTasks.h"
#include "model/TPlotSession.h"
#include "model/TXasData.h"
#include "model/TXasObjList.h"
#include "platform/ErrorText.h"
#include "platform/NumberText.h"
#include "platform/PhysicalMemory.h"
#include "platform/TBitmap.h"
#include "ui/BitmapImage.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

namespace {

// What one run of the tool left behind. The two streams are kept apart because results go to
// standard output and messages, which begin with "ondulis-cli: ", go to standard error; many tests
// check one of them for an exact text.
struct CliResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// outputFile: where standard output goes instead of the result.
CliResult RunCli(const QStringList &arguments, const QString &folder = {},
                 const QString &outputFile = {})
{
    // Settings made in the test process, such as the decimal separator, do not reach the tool,
    // because each run is a process of its own. A test that compares the tool with a calculation
    // made here has to set both sides.
    QProcess process;
    // Without a folder the tool inherits the working directory of the test. Tests that pass
    // relative names, such as x.bmp or nope.xas, give the temporary folder so that these names
    // resolve there.
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    // With a redirect the bytes bypass this process, so the result's standard output stays empty
    // and only the exit code and standard error tell how the run went.
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    // The arguments go over as a list and not through a shell, so paths with blanks need no
    // quoting and characters such as "@" or "*" keep no special meaning.
    process.start(ONDULIS_CLI, arguments);
    // Blocks for at most 60 seconds and needs no running event loop. The exit code and the
    // collected output are read after this, since the exit code has no meaning while the process
    // runs.
    process.waitForFinished(60000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Energies 1 … 6 with numerator column 1 and denominator column 2: values 2E + 1 below 3.5,
// so a pre-edge range of [1, 3) uses the points at 2, 3 and 4 … see the rows.
const QByteArray kLineSpectrum = "%d\n"
                                 "Col 1 E eV\n"
                                 "Col 2 A counts\n"
                                 "Col 3 B counts\n"
                                 "# E A B\n"
                                 "1 3 1\n"
                                 "2 5 1\n"
                                 "3 7 1\n"
                                 "4 9 1\n"
                                 "5 20 2\n"
                                 "6 30 2\n";

// Two scans of the line spectrum's numbers (the second with a title that needs quotes in CSV).
const QByteArray kScansFile = "#F scans.dat\n"
                              "#S 1  ascan E 1 6\n"
                              "#L E  A  B\n"
                              "1 3 1\n2 5 1\n3 7 1\n4 9 1\n5 20 2\n6 30 2\n"
                              "#S 1  \"quoted\", again\n"
                              "#L E  A\n"
                              "1 3\n";

// Builds one section of a project, for example "[0]", "FileName=line.txt" and then the settings.
// Sections are simply joined to make a project, so the settings have to end with a line break;
// otherwise the next "[1]" would be glued to the last value.
QByteArray Section(int index, const std::string &file, const QByteArray &settings)
{
    // The index is written as given and is what the tool prints in its "spectrum" column, so
    // callers number the sections 0, 1, 2 in the order in which they join them.
    return "[" + QByteArray::number(index) + "]\r\nFileName=" + QByteArray::fromStdString(file) +
           "\r\n" + settings;
}

// A pixel is ink when it is visibly not white: a smoothed 1-pixel line between two pixel
// columns leaves half its colour in each.
bool IsInk(QRgb pixel)
{
    // The darkest channel decides, so a pure colour counts as ink although its other channels are
    // at 255. A black line spread over two columns leaves about 127 in each, well below 224, while
    // a faint smoothing fringe of 230 counts as white.
    return std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 224;
}

// A picture that could not be loaded is a null image of size 0 by 0 and gives 0, so a check for
// more than 0 also catches a missing or unreadable file.
int InkCount(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += IsInk(image.pixel(x, y));
    return count;
}

// The ink pixels of `from` that have no ink in `in` at the same place or a neighbouring one.
int InkWithoutNeighbour(const QImage &from, const QImage &in)
{
    // The measure is one-sided: ink that only the second picture has is not counted. A full
    // comparison needs two calls with the pictures swapped, as the vector test makes them.
    int lonely = 0;
    for (int y = 0; y < from.height(); ++y)
        for (int x = 0; x < from.width(); ++x) {
            // White pixels are skipped before the search, so the inner loops run for the few inked
            // pixels of a plot and not for its whole area.
            if (!IsInk(from.pixel(x, y)))
                continue;
            bool found = false;
            // Searches the 3 by 3 square around the pixel and stops at the first hit. The valid()
            // check comes before the pixel is read, because at a border, or with a smaller second
            // picture, a neighbour can lie outside it.
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = in.valid(x + dx, y + dy) && IsInk(in.pixel(x + dx, y + dy));
            lonely += !found;
        }
    return lonely;
}

} // namespace

// The private slots are the tests; QtTest finds them by itself and runs a slot whose name has a
// twin ending in _data once for each row of that twin. Helpers belong in the plain private part
// below, or they would be run as tests.
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every test function and again before every data row. If a check
    // fails here, the test itself is not run.
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Written anew each time, so a test may change or replace line.txt without an effect on
        // the next one. The path returned is what most sections name as their file.
        m_spectrum = TestSupport::WriteFile(m_dir, "line.txt", kLineSpectrum);
    }

    void fitsPrintsTheCoefficientsOfEverySelectedSpectrum()
    {
        // ZSelected picks the numerator columns and NSelected the denominator columns as bit
        // masks, with bit 0 for column 1. ZSelected=2 is thus column 2 (A) and NSelected=4 is
        // column 3 (B), which gives the value A / B.
        const auto project =
            WriteProject(Section(0, m_spectrum,
                                 "Selected=1\r\nZSelected=2\r\nNSelected=4\r\nPlotNormPre=1\r\n"
                                 "NormPreRangeA=1\r\nNormPreRangeB=3\r\n") +
                         Section(1, m_spectrum, "Selected=0\r\n"));
        const CliResult r = RunCli({"fits", project});
        QCOMPARE(r.exitCode, 0);
        // The first points are 3/1, 5/1 and 7/1 at the energies 1, 2 and 3, which lie on 2E + 1:
        // slope 2, intercept 1. No post-edge fit is asked for, so its three coefficients stay 0.
        // Spectrum 1 is unselected and gets no row.
        QCOMPARE(r.out, QByteArray("spectrum,PreSlope,PreIntercept,PostC2,PostC1,PostC0\n"
                                   "0,2,1,0,0,0\n"));
    }

    // The index column keeps the file's row numbers, so removed rows leave gaps.
    void exportIndexIsTheRowOfTheFile()
    {
        // Removed lists rows counted from 0, so 0, 3 and 4 take out the energies 1, 4 and 5.
        const auto project =
            WriteProject(Section(0, m_spectrum, "Selected=1\r\nZSelected=2\r\nRemoved=0,3,4\r\n"));
        const CliResult r = RunCli({"export", project});
        QCOMPARE(r.exitCode, 0);
        // The rows 1, 2 and 5 remain under their old numbers. No denominator is chosen, so the
        // last value is the plain 30 of column A and not 30 / 2.
        QCOMPARE(r.out, QByteArray("spectrum,index,energy,value\n0,1,2,5\n0,2,3,7\n0,5,6,30\n"));
    }

    // A merge has no file of its own: its export file and source are named after it.
    void exportOfAMergeNamesIt()
    {
        // The two sources take different columns of one file, A for section 0 and B for section 1.
        // A merge that used one source twice would give A or B itself and not their mean.
        const auto project = WriteProject(Section(0, m_spectrum, "ZSelected=2\r\n") +
                                          Section(1, m_spectrum, "ZSelected=4\r\n") +
                                          "[2]\r\nMerge=0,1\r\nSelected=1\r\nZSelected=2\r\n");
        const QString folder = m_dir.filePath("merged");
        const CliResult r = RunCli({"export", project, "-o", folder});
        QCOMPARE(r.exitCode, 0);
        // The merge's place in the project, 2, goes into the file name.
        const QByteArray text = TestSupport::ReadFile(folder + "/mittel_2.nor.txt");
        QVERIFY(text.contains("# source: Mittel aus line.txt, line.txt\n"));
        // Each value is the mean of A and B: (3 + 1) / 2 = 2 at the energy 1, (20 + 2) / 2 = 11 at
        // 5 and (30 + 2) / 2 = 16 at 6.
        QVERIFY(text.contains("\n1 2\n2 3\n3 4\n4 5\n5 11\n6 16\n"));
    }

    void alignWritesEverySelectedShiftAndTheProject()
    {
        const std::string foil = ONDULIS_TEST_DATA "/fe_k_foil.txt";
        const QByteArray settings = "ZSelected=4\r\nNSelected=2\r\nln=1\r\n";
        // All three sections read the same measurement, so the right answer is known in advance:
        // whatever shift a spectrum starts from, aligning it to spectrum 0 has to end at that
        // spectrum's shift of 2.5.
        const auto project =
            WriteProject(Section(0, foil, "Selected=1\r\nShift=2.5\r\n" + settings) +
                         Section(1, foil, "Selected=0\r\n" + settings) +
                         Section(2, foil, "Selected=1\r\nShift=-9\r\n" + settings));
        const QString aligned = m_dir.filePath("aligned.xas");
        const CliResult r = RunCli({"align", project, "--reference", "0", "-o", aligned});
        QCOMPARE(r.exitCode, 0);
        const QList<QByteArray> lines = r.out.split('\n');
        // The header, the rows of the spectra 0 and 2, and the empty text after the last line
        // break. Spectrum 1 is not selected and so has no row.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QByteArray("spectrum,Shift"));
        // The reference keeps its shift exactly; it is compared as text and not within a
        // tolerance.
        QCOMPARE(lines[1], QByteArray("0,2.5"));
        QVERIFY(lines[2].startsWith("2,"));
        // Spectrum 2 started at -9 and is found by a search, so it only has to come within 0.005
        // of 2.5. The mid(2) cuts off the leading "2,".
        QVERIFY(std::fabs(lines[2].mid(2).toDouble() - 2.5) < 0.005);
        const QByteArray written = TestSupport::ReadFile(aligned);
        // The unselected spectrum is still part of the project that is written; it is only left
        // out of the alignment and the list.
        QVERIFY(written.contains("[1]\r\nFileName=" + QByteArray(foil.c_str())));
        // Compares the first six characters of the number, enough to tell that the printed shift
        // is the one saved without requiring the same count of digits in both places.
        QVERIFY(written.contains("Shift=" + lines[2].mid(2, 6)));
        // Section 1 had no Shift line and is written with 0. The count of one shows that the
        // alignment left it alone and that neither selected spectrum fell back to 0.
        QCOMPARE(written.count("Shift=0\r\n"), 1);

        // Leaving out the reference is a mistake in the call, so the exit code is 2, whereas a
        // failure during the work gives 1.
        const CliResult noReference = RunCli({"align", project});
        QCOMPARE(noReference.exitCode, 2);
        QVERIFY(noReference.err.contains("align braucht --reference N"));
    }

    // Calibrated, the reference's E0 lands on the energy given and the others follow it.
    void alignCalibratesTheReferencesEdge()
    {
        const std::string foil = ONDULIS_TEST_DATA "/fe_k_foil.txt";
        // Both spectra are the same measurement with the shifts 2.5 and -3. Only the reference is
        // calibrated directly; the other reaches 7112 by being aligned to it.
        const QByteArray settings = "Selected=1\r\nZSelected=4\r\nNSelected=2\r\nln=1\r\n";
        const auto project = WriteProject(Section(0, foil, settings + "Shift=2.5\r\n") +
                                          Section(1, foil, settings + "Shift=-3\r\n"));
        const QString aligned = m_dir.filePath("calibrated.xas");
        QCOMPARE(
            RunCli({"align", project, "--reference", "0", "--calibrate", "7112", "-o", aligned})
                .exitCode,
            0);
        // Reads the edges back from the project that align wrote, so the check covers the saved
        // shifts and not only what align reported.
        const QList<QByteArray> edges = RunCli({"edges", aligned}).out.split('\n');
        // The reference has to land on 7112 exactly, as text; the spectrum aligned to it gets the
        // tolerance of the search.
        QVERIFY(edges[1].startsWith("0,7112,"));
        QVERIFY(std::fabs(edges[2].split(',')[1].toDouble() - 7112) < 0.005);
        // The option belongs to align; export rejects it as a wrong call instead of ignoring it.
        QCOMPARE(RunCli({"export", project, "--calibrate", "7112"}).exitCode, 2);
    }

    void exportWritesEveryPointAsCsv()
    {
        // The selected spectrum is the second, so its rows have to begin with 1: the first column
        // is the place in the project and not a count of the exported spectra.
        const auto project = WriteProject(
            Section(0, m_spectrum, "Selected=0\r\n") +
            Section(1, m_spectrum, "Selected=1\r\nZSelected=2\r\nNSelected=4\r\nln=1\r\n"));
        const CliResult r = RunCli({"export", project});
        QCOMPARE(r.exitCode, 0);
        const QList<QByteArray> lines = r.out.split('\n');
        QCOMPARE(lines.size(), 8); // header, six points, the empty text after the last break
        QCOMPARE(lines[0], QByteArray("spectrum,index,energy,value"));
        // Builds the expected row with the formatter for exact long double values, so the
        // comparison is one of text down to the last digit.
        const auto row = [](const char *prefix, long double value) {
            return QByteArray(prefix) + QByteArray::fromStdString(NumberText::FormatExact(value));
        };
        // At run time: the compiler folds a constant logarithm with other rounding than logl.
        volatile long double three = 3, ten = 10;
        QCOMPARE(lines[1], row("1,0,1,", std::log(three)));
        QCOMPARE(lines[5], row("1,4,5,", std::log(ten)));
        QVERIFY(lines[5].startsWith("1,4,5,2.302585092994045684"));
        // Parsing the printed text has to give the same long double again, which shows that the
        // export writes enough digits to lose nothing.
        long double back = 0;
        QVERIFY(NumberText::ParseDataToken(lines[5].split(',')[3].toStdString(), back));
        QCOMPARE(back, std::log(ten));
    }

    // The rows go out as far as a loop over the points gets: up to the value that fails, that
    // row begun, then the error naming the spectrum; the spectra after it are not written.
    void csvExportStopsAtTheFailingValue()
    {
        // The third row of bad.txt has the numerator -7, so with ln=1 the logarithm of -7 is asked
        // for and the value fails there. The fourth row would be valid again but is not reached.
        const QByteArray head = "%d\nCol 1 E eV\nCol 2 A counts\nCol 3 B counts\n# E A B\n";
        TestSupport::WriteFile(m_dir, "good.txt", head + "1 3 1\n2 5 1\n");
        TestSupport::WriteFile(m_dir, "bad.txt", head + "1 3 1\n2 5 1\n3 -7 1\n4 9 1\n");
        const QByteArray settings = "Selected=1\r\nln=1\r\nZSelected=2\r\nNSelected=4\r\n";
        const QString project =
            WriteProject(Section(0, "good.txt", settings) + Section(1, "bad.txt", settings) +
                         Section(2, "good.txt", settings));
        const CliResult r = RunCli({"export", project}, m_dir.path());
        QCOMPARE(r.exitCode, 1);
        // The last full row is ln(5 / 1) = 1.609… at the energy 2. The row after it holds
        // spectrum, index and energy and ends at the comma where its value would stand.
        QVERIFY2(r.out.endsWith("\n1,1,2,1.60943791243410037461\n1,2,3,"), r.out.constData());
        // The header, two rows of the first good.txt and two of bad.txt make five line breaks; the
        // begun row has none, and the third spectrum adds nothing.
        QCOMPARE(r.out.count('\n'), 5);
        QCOMPARE(r.err,
                 QByteArray("ondulis-cli: Spektrum bad.txt: Ungültige Gleitkommaoperation.\n"));
    }

    void exportIntoAFolderWritesOneColumnFilePerSpectrum()
    {
        const auto project =
            WriteProject(Section(0, m_spectrum,
                                 "Selected=1\r\nZSelected=2\r\nNSelected=4\r\nPlotNormPre=1\r\n"
                                 "NormPreRangeA=1\r\nNormPreRangeB=3\r\n"));
        // None of the three nested folders exists beforehand, so the run also shows that the tool
        // creates missing parents.
        const QString out = m_dir.filePath("made/with/parents"); // made by the tool
        const CliResult r = RunCli({"export", project, "-o", out});
        QCOMPARE(r.exitCode, 0);
        // trimmed() removes the final line break, so the last list entry is a data row and can be
        // addressed from the end.
        const QList<QByteArray> lines =
            TestSupport::ReadFile(out + "/line.txt.nor.txt").trimmed().split('\n');
        QVERIFY(lines.size() > 6);
        QVERIFY(lines[1].startsWith("# source: ") && lines[1].endsWith("line.txt"));
        // Counted from the end because the length of the header may change: six data rows, and
        // directly before them the line that names the columns.
        QCOMPARE(lines[lines.size() - 7], QByteArray("# energy value pre_edge"));
        // At the energy 6 the value is 30 / 2 = 15 and the pre-edge line gives 2 · 6 + 1 = 13. The
        // line is drawn beside the value and not subtracted, since only PlotNormPre is set.
        QCOMPARE(lines.last(), QByteArray("6 15 13"));
    }

    // Both export headers name every setting and coefficient, in the order and the lines of the
    // project's keys, each written exactly.
    void exportHeadersNameEverySetting()
    {
        // The settings differ from each other where they can, so that two swapped header fields
        // would be noticed.
        const auto project = WriteProject(
            Section(0, m_spectrum,
                    "Selected=1\r\nln=0\r\nnegate=1\r\nZSelected=2\r\nNSelected=4\r\n"
                    "NormPre=1\r\nPlotNormPre=0\r\nNormPreRangeA=1\r\nNormPreRangeB=3\r\n"
                    "NormPost=0\r\nPlotNormPost=1\r\nNormPostRangeA=2\r\nNormPostRangeB=6\r\n"
                    "Shift=0.5\r\n"));
        const QString out = m_dir.filePath("headers");
        QCOMPARE(RunCli({"export", project, "-o", out, "--decimal-separator", "."}).exitCode, 0);
        QCOMPARE(
            RunCli({"export", project, "-o", out, "--format", "xdi", "--decimal-separator", "."})
                .exitCode,
            0);

        const QByteArray nor = TestSupport::ReadFile(out + "/line.txt.nor.txt");
        // The shift moves the energies to 1.5, 2.5 and so on, and negating turns 2(E - 0.5) + 1
        // into -2E, hence slope -2 and intercept 0. The post-edge numbers are the least-squares
        // parabola through -7, -9, -10 and -15 at 3.5, 4.5, 5.5 and 6.5: -0.75, 5 and -15.5625,
        // apart from the last digits, which show the rounding of the long double fit.
        QVERIFY2(nor.contains("\n# value: (A) / (B), negated\n# Selected=1 ln=0 negate=1 "
                              "ZSelected=2 NSelected=4\n"
                              "# NormPre=1 PlotNormPre=0 NormPreRangeA=1 NormPreRangeB=3\n"
                              "# NormPost=0 PlotNormPost=1 NormPostRangeA=2 NormPostRangeB=6\n"
                              "# Shift=0.5\n"
                              "# PreSlope=-2 PreIntercept=0\n"
                              "# PostC2=-0.749999999999999966715 PostC1=4.99999999999999966823 "
                              "PostC0=-15.562499999999999215\n"
                              "#------------------------\n"),
                 nor.constData());
        const QByteArray xdi = TestSupport::ReadFile(out + "/line.txt.nor.xdi");
        // The same settings and coefficients as above, now one field to a line. The digits have to
        // agree with the other header, as both describe the same fit.
        QVERIFY2(xdi.contains("\n# Ondulis.value: (A) / (B), negated\n# Ondulis.ln: 0\n# "
                              "Ondulis.negate: 1\n# Ondulis.ZSelected: 2\n"
                              "# Ondulis.NSelected: 4\n# Ondulis.NormPre: 1\n"
                              "# Ondulis.PlotNormPre: 0\n# Ondulis.NormPreRangeA: 1\n"
                              "# Ondulis.NormPreRangeB: 3\n# Ondulis.NormPost: 0\n"
                              "# Ondulis.PlotNormPost: 1\n# Ondulis.NormPostRangeA: 2\n"
                              "# Ondulis.NormPostRangeB: 6\n# Ondulis.Shift: 0.5\n"
                              "# Ondulis.PreSlope: -2\n# Ondulis.PreIntercept: 0\n"
                              "# Ondulis.PostC2: -0.749999999999999966715\n"
                              "# Ondulis.PostC1: 4.99999999999999966823\n"
                              "# Ondulis.PostC0: -15.562499999999999215\n#----\n"),
                 xdi.constData());
    }

    // The XDI files read back through the column-text reader give the exported 80-bit values
    // bit for bit, under the column names the header gives them.
    void xdiExportReadsBackExactly()
    {
        const std::string foil = TestSupport::RealData("fe_k_foil.txt");
        const QByteArray settings =
            "ZSelected=4\r\nNSelected=2\r\nln=1\r\nShift=-0.3\r\nNormPre=1\r\n"
            "NormPreRangeA=7012\r\nNormPreRangeB=7090\r\n";
        // The same file twice, once with the pre-edge fit alone and once with both fits, so that
        // one run covers both names the value column can get: mu and norm.
        const auto project = WriteProject(Section(0, foil, "Selected=1\r\n" + settings) +
                                          Section(1, foil,
                                                  "Selected=1\r\n" + settings +
                                                      "NormPost=1\r\nNormPostRangeA=7200\r\n"
                                                      "NormPostRangeB=7700\r\n"));
        const QString out = m_dir.filePath("xdi");
        QVERIFY(QDir().mkpath(out));
        const CliResult r =
            RunCli({"export", project, "-o", out, "--format", "xdi", "--decimal-separator", "."});
        QVERIFY2(r.exitCode == 0, r.err.constData());

        // Set for this process, matching the option given to the tool, before the project and the
        // exported files are parsed here.
        NumberText::SetDecimalSeparator('.');
        TXasObjList list;
        TPlotSession plot(list);
        list.LoadFromFile(project.toStdString());
        plot.Plot();
        // Two spectra of one file would share an export name, so the second gets its index in
        // front.
        const QString names[2] = {"/fe_k_foil.txt.nor.xdi", "/1_fe_k_foil.txt.nor.xdi"};
        const char *valueNames[2] = {"mu=", "norm="};
        for (int s = 0; s < 2; ++s) {
            const QString file = out + names[s];
            const QByteArray text = TestSupport::ReadFile(file);
            QVERIFY(text.startsWith("# XDI/1.0 Ondulis/1.0.0\n# Column.1: energy eV\n"));
            QVERIFY(text.contains("\n# Ondulis.source: " + QByteArray::fromStdString(foil) + "\n"));
            // The digits are those of the double nearest to -0.3, printed further than a double's
            // usual 17 digits; a value rounded for display would read -0.3.
            QVERIFY(text.contains("\n# Ondulis.Shift: -0.29999999999999998889"));
            QVERIFY(text.contains("\n#----\n# energy "));
            const TXasData data(file.toStdString());
            // A column reads as "name=unit". The value has no unit, so its entry ends at the
            // equals sign.
            QCOMPARE(data.Columns, (std::vector<std::string>{"energy=eV", valueNames[s]}));
            TXasObject &xas = list.Xas(s);
            // The row counts are compared first, because the loop below reads the table by the
            // spectrum's point count. The values are then compared with == on purpose: a tolerance
            // would hide a lost last bit.
            QCOMPARE(data.Values.RowCount(), xas.PointCount());
            for (size_t i = 0; i < xas.PointCount(); ++i)
                QVERIFY2(data.Values[i][0] == xas.Energy(i) && data.Values[i][1] == xas.Value(i),
                         qPrintable(QString::number(i)));
        }
    }

    // The edge-step modes: edges gives what the fits used, fits the mode's line and curve (its
    // curve less the line is the edge step at E0), the XDI export names the column and gives E0
    // in the dictionary's field, the derivative is exported and drawn.
    void edgesAndTheModesExports()
    {
        const std::string foil = TestSupport::RealData("fe_k_foil.txt");
        const auto project = WriteProject(
            Section(0, foil, "Selected=1\r\nZSelected=4\r\nNSelected=2\r\nln=1\r\nNormMode=1\r\n"));
        const CliResult edges = RunCli({"edges", project});
        QVERIFY2(edges.exitCode == 0, edges.err.constData());
        const QList<QByteArray> lines = edges.out.split('\n');
        QCOMPARE(lines[0], "spectrum,E0,EdgeStep,PreEdge1,PreEdge2,NormEdge1,NormEdge2,NormOrder");
        const QList<QByteArray> row = lines[1].split(',');
        QCOMPARE(row[1], "7110.79999999999999982");
        // Skips the index, E0 and the edge step and compares the four range limits, which are
        // relative to E0, and the order of the post-edge curve.
        QCOMPARE(row.mid(3), (QList<QByteArray>{"-95", "-47.5", "25", "645", "2"}));

        const CliResult fits = RunCli({"fits", project});
        const QList<QByteArray> c = fits.out.split('\n')[1].split(',');
        const long double e0 = 7110.8L;
        // The columns 3 to 5 are the post-edge coefficients from the highest power down. In this
        // mode they describe the curve with the pre-edge line already taken off, so their value at
        // E0 alone is the edge step, and no subtraction follows.
        const long double lessLine =
            c[3].toDouble() * e0 * e0 + c[4].toDouble() * e0 + c[5].toDouble();
        QVERIFY(std::fabs(lessLine / row[2].toDouble() - 1) < 1e-6);

        const QString out = m_dir.filePath("modes");
        // Both runs write the same file name, so the second passes only if it replaces the first:
        // its column has to be dmude and no longer norm.
        for (const QStringList &extra : {QStringList{}, QStringList{"--derivative"}}) {
            const CliResult r =
                RunCli(QStringList{"export", project, "-o", out, "--format", "xdi"} + extra);
            QVERIFY2(r.exitCode == 0, r.err.constData());
            const QByteArray text = TestSupport::ReadFile(out + "/fe_k_foil.txt.nor.xdi");
            QVERIFY(
                text.contains(extra.isEmpty() ? "\n# Column.2: norm\n" : "\n# Column.2: dmude\n"));
            QVERIFY(text.contains("\n# Scan.edge_energy: 7110.79999999999999982\n"));
        }
        const QString picture = m_dir.filePath("derivative.png");
        const CliResult render = RunCli({"render", project, "-o", picture, "--derivative"});
        QVERIFY2(render.exitCode == 0, render.err.constData());
        QVERIFY(InkCount(QImage(picture)) > 0);
    }

    // In the arguments "@" stands for the path of the project written from projectText. The
    // expected exit code is 1 when the work itself fails and 2 when the call is wrong; rows of the
    // second kind need no project content.
    void errorsAndExitCodes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("projectText");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("message");

        QTest::newRow("missing project")
            << QStringList{"fits", "nope.xas"} << QByteArray() << 1
            << QByteArray("ondulis-cli: nope.xas: Datei nicht gefunden.\n");
        // The first spectrum is complete and the second file is missing. The test also checks that
        // the folder "out" does not exist, so the missing file has to be found before anything is
        // created.
        QTest::newRow("missing measurement file")
            << QStringList{"export", "@", "-o", "out"}
            << QByteArray("[0]\r\nFileName=line.txt\r\nSelected=1\r\nZSelected=2\r\n"
                          "[1]\r\nFileName=gone.txt\r\nSelected=1\r\n")
            << 1 << QByteArray("ondulis-cli: gone.txt: Datei nicht gefunden.\n");
        // The energies end at 6, so the range from 50 to 60 has nothing to fit and the calculation
        // fails.
        QTest::newRow("failing fit")
            << QStringList{"export", "@"}
            << QByteArray("[0]\r\nFileName=line.txt\r\nSelected=1\r\nZSelected=2\r\n"
                          "NormPre=1\r\nNormPreRangeA=50\r\nNormPreRangeB=60\r\n")
            << 1 << QByteArray("ondulis-cli: Spektrum line.txt: Ungültige Gleitkommaoperation.\n");
        QTest::newRow("no column chosen")
            << QStringList{"render", "@", "-o", "x.bmp"}
            << QByteArray("[0]\r\nFileName=line.txt\r\nSelected=1\r\n") << 1
            << QByteArray("ondulis-cli: Spektrum line.txt: Keine Zähler- und keine Nennerspalte "
                          "gewählt.\n");
        QTest::newRow("nothing selected")
            << QStringList{"fits", "@"} << QByteArray("[0]\r\nFileName=line.txt\r\n") << 1
            << QByteArray("ondulis-cli: Es ist kein Eintrag zum Plotten ausgewählt.\n");
        QTest::newRow("no points")
            << QStringList{"render", "@", "-o", "x.bmp"}
            << QByteArray("[0]\r\nFileName=empty.txt\r\nSelected=1\r\n") << 1
            << QByteArray("ondulis-cli: Keiner der ausgewählten Einträge enthält Messwerte.\n");
        QTest::newRow("unknown option")
            << QStringList{"fits", "@", "--fast"} << QByteArray("") << 2
            << QByteArray("ondulis-cli: unbekannte Option '--fast'\nAufruf:\n");
        QTest::newRow("unknown command")
            << QStringList{"draw", "@"} << QByteArray("") << 2
            << QByteArray("ondulis-cli: unbekannter Befehl 'draw'\nAufruf:\n");
        QTest::newRow("missing argument")
            << QStringList{"render", "@", "-o"} << QByteArray("") << 2
            << QByteArray("ondulis-cli: -o erwartet einen Wert\nAufruf:\n");
        QTest::newRow("missing project file")
            << QStringList{"fits"} << QByteArray("") << 2
            << QByteArray("ondulis-cli: erwartet werden ein Befehl und eine Datei\n");
        QTest::newRow("zoom out of range")
            << QStringList{"render", "@", "-o", "x.png", "--zoom", "20"} << QByteArray("") << 2
            << QByteArray("ondulis-cli: --zoom erwartet eine ganze Prozentzahl von 50 bis 500\n");
        QTest::newRow("derivative of the fits")
            << QStringList{"fits", "@", "--derivative"} << QByteArray("") << 2
            << QByteArray("ondulis-cli: --derivative gilt nur für render und export\n");
        QTest::newRow("edges of nothing")
            << QStringList{"edges", "@"} << QByteArray("[0]\r\nFileName=line.txt\r\n") << 1
            << QByteArray("ondulis-cli: Es ist kein Eintrag zum Plotten ausgewählt.\n");
        QTest::newRow("unknown export format")
            << QStringList{"export", "@", "-o", ".", "--format", "csv"} << QByteArray("") << 2
            << QByteArray("ondulis-cli: --format nimmt nor oder xdi\n");
        QTest::newRow("export format without a folder")
            << QStringList{"export", "@", "--format", "xdi"} << QByteArray("") << 2
            << QByteArray(
                   "ondulis-cli: --format gilt nur für export in einen Ordner (-o ORDNER)\n");
        // The vector formats with a folder that does not exist. The project is complete, so the
        // failure can only come from creating the file.
        for (const char *name : {"missing/x.svg", "missing/x.pdf"})
            QTest::newRow(name) << QStringList{"render", "@", "-o", name}
                                << QByteArray("[0]\r\nFileName=line.txt\r\nSelected=1\r\n"
                                              "ZSelected=2\r\nNSelected=4\r\n")
                                << 1
                                << "ondulis-cli: Datei " + QByteArray(name) +
                                       " kann nicht erstellt werden. Ungültiger Dateiname";
    }

    void errorsAndExitCodes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, projectText);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, message);
        // A file with a column but no rows, for the row that expects the message about missing
        // measured values.
        TestSupport::WriteFile(m_dir, "empty.txt", "%d\nCol 1 E eV\n# E\n");
        const QString project = WriteProject(projectText);
        arguments.replaceInStrings("@", project);
        const CliResult r = RunCli(arguments, m_dir.path());
        QCOMPARE(r.exitCode, exitCode);
        // Only the beginning is compared, because after a wrong call the usage text follows the
        // message.
        QVERIFY2(r.err.startsWith(message), r.err.constData());
        // A failed run must not leave a file or folder behind. The folder is shared with the other
        // tests, so no other test may create these three names in it.
        QVERIFY(!QFile::exists(m_dir.filePath("x.bmp")));
        QVERIFY(!QFile::exists(m_dir.filePath("line.txt.nor.txt")));
        QVERIFY(!QFile::exists(m_dir.filePath("out")));
    }

    // A full disk behind a redirect: the output is cut, so the run fails with the reason.
    void failedWriteToStandardOutputFails_data()
    {
        // Help and version are listed too: they print by other ways than the results, and a lost
        // line there has to be reported as well.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("fits") << QStringList{"fits", "@"};
        QTest::newRow("export") << QStringList{"export", "@"};
        QTest::newRow("help") << QStringList{"--help"};
        QTest::newRow("version") << QStringList{"--version"};
    }

    void failedWriteToStandardOutputFails()
    {
        QFETCH(QStringList, arguments);
        arguments.replaceInStrings(
            "@",
            WriteProject(Section(0, m_spectrum, "Selected=1\r\nZSelected=2\r\nNSelected=4\r\n")));
        // Linux offers /dev/full, where every write fails as on a full disk. The output is short,
        // so the failure may appear only when buffered text is written out at the end.
        const CliResult r = RunCli(arguments, {}, "/dev/full");
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QByteArray("ondulis-cli: Kein Speicherplatz mehr auf dem Datenträger.\n"));
    }

    // The reader takes one line of about 2 MB of output and goes away: the tool ends by SIGPIPE
    // as cat and seq do, without a message.
    void closedPipeEndsTheToolQuietly()
    {
        // 100,000 rows give far more output than a pipe holds, so the tool is still writing when
        // head has taken its line and gone.
        QByteArray rows = "%d\nCol 1 E eV\nCol 2 A counts\nCol 3 B counts\n# E A B\n";
        for (int i = 0; i < 100000; ++i)
            rows += QByteArray::number(7000 + i) + " 3 2\n";
        const QString project =
            WriteProject(Section(0, TestSupport::WriteFile(m_dir, "long.txt", rows),
                                 "Selected=1\r\nZSelected=2\r\nNSelected=4\r\n"));
        QProcess shell;
        // The path of the tool and the project are passed as $0 and $1 and need no quoting inside
        // the script. The braces put echo on the left side of the pipe, so $? is the status of the
        // tool and not that of head, and >&2 keeps it out of the closed pipe.
        shell.start("/bin/sh", {"-c", R"({ "$0" export "$1"; echo "status $?" >&2; } | head -n 1)",
                                ONDULIS_CLI, project});
        QVERIFY(shell.waitForFinished(60000));
        QCOMPARE(shell.readAllStandardOutput(), QByteArray("spectrum,index,energy,value\n"));
        // A shell reports a process ended by a signal as 128 plus the signal's number, and SIGPIPE
        // is 13: 141. That this is the only line also shows that the tool printed no message.
        QCOMPARE(shell.readAllStandardError(), QByteArray("status 141\n"));
    }

    // The tool converts only the columns up to the last chosen one, at most 16: a table of 16
    // columns with one row more than the machine has room for.
    void tableBeyondMemoryIsRefused()
    {
        // Declares 17 columns while the last one chosen is column 16, so the table has 16 columns
        // whether the tool stops at the chosen one or at its limit.
        QByteArray text = "%d\n";
        for (int c = 1; c <= 17; ++c)
            text += "Col " + QByteArray::number(c) + " c" + QByteArray::number(c) + "\n";
        // The division rounds down and the 1 added takes the table just past the memory. With 16
        // GiB and cells of 16 bytes, for example, it gives 2^34 / 256 + 1 = 67,108,865 rows.
        const std::size_t rows = PhysicalMemory::Bytes() / (16 * TValueTable::CellBytes) + 1;
        // Each row is a bare line break. The file thus needs one byte where the table needs 16
        // cells, and it can be written even though its table would not fit.
        text += QByteArray(static_cast<qsizetype>(rows), '\n');
        // 32768 is 2^15, the bit of column 16.
        const auto project = WriteProject(Section(0, TestSupport::WriteFile(m_dir, "big.txt", text),
                                                  "Selected=1\r\nZSelected=32768\r\n"));
        const CliResult r = RunCli({"fits", project});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QByteArray("ondulis-cli: Zu wenig Arbeitsspeicher.\n"));
        QVERIFY(r.out.isEmpty());
    }

    // A project written under either separator gives the same fits under either.
    void projectsOfBothSeparatorsGiveTheSameFits()
    {
        // The "#" marks the places where the decimal separator goes in; it occurs nowhere else in
        // the settings.
        const QByteArray settings = "Selected=1\r\nZSelected=2\r\nNSelected=4\r\nPlotNormPre=1\r\n"
                                    "NormPreRangeA=0#5\r\nNormPreRangeB=3#5\r\nShift=0#25\r\n";
        // Two copies, because replace() changes the array it is called on.
        QByteArray comma = settings;
        QByteArray point = settings;
        // The second project has a name of its own, since both files have to exist while the loop
        // below runs.
        const QStringList projects{
            WriteProject(Section(0, m_spectrum, comma.replace('#', ','))),
            WriteProject(Section(0, m_spectrum, point.replace('#', '.')), "point.xas")};
        const QByteArray expected = "spectrum,PreSlope,PreIntercept,PostC2,PostC1,PostC0\n"
                                    "0,2,0.5,0,0,0\n";
        for (const QString &project : projects)
            for (const char *separator : {",", "."})
                QCOMPARE(RunCli({"fits", project, "--decimal-separator", separator}).out, expected);
    }

    // A project of one spectrum per letter, "f" fitted, "u" unselected, "e" without points, "x"
    // failing its fit, "c" without a column, "m" a missing file. The run must give what the whole
    // project loaded at once gives.
    void fitsOfManySpectraAsTheWholeProject_data()
    {
        QTest::addColumn<QByteArray>("kinds");
        QTest::addColumn<QByteArray>("outcome"); // a part of the error, or empty for the rows

        // Builds a long row of one kind with a few exceptions at given places, for example 150
        // fitted spectra with an empty one at 64. The places must be below count, as they are
        // written by index.
        const auto kinds = [](int count, char kind, std::map<int, char> others) {
            QByteArray text(count, kind);
            for (const auto &[at, other] : others)
                text[at] = other;
            return text;
        };
        QTest::newRow("three spectra") << QByteArray("fue") << QByteArray();
        QTest::newRow("long spectra, each read in stretches and fitted side by side")
            << QByteArray("lul") << QByteArray();
        // The counts above 100 and the exceptions spread from front to back make the special
        // spectra fall into different parts of the work when the tool handles the project piece by
        // piece.
        QTest::newRow("unselected and empty among many")
            << kinds(150, 'f', {{0, 'u'}, {64, 'e'}, {100, 'u'}, {149, 'e'}}) << QByteArray();
        QTest::newRow("the only plottable one late")
            << kinds(130, 'u', {{0, 'e'}, {100, 'f'}}) << QByteArray();
        QTest::newRow("empty project") << QByteArray() << QByteArray("kein Eintrag");
        QTest::newRow("nothing selected") << kinds(130, 'u', {}) << QByteArray("kein Eintrag");
        QTest::newRow("no points")
            << kinds(130, 'u', {{129, 'e'}}) << QByteArray("Keiner der ausgewählten");
        // In this and the following rows the expected text is the name of the file at fault. A
        // spectrum that fails its fit or lacks a column has its index in that name, which tells
        // which of several errors was reported.
        QTest::newRow("a fit error in the second of three")
            << QByteArray("fxf") << QByteArray("fit1.txt");
        QTest::newRow("the first of two fit errors")
            << kinds(150, 'f', {{100, 'x'}, {130, 'x'}}) << QByteArray("fit100.txt");
        // The missing column at 120 wins over the failing fit at 3: the choice of columns is
        // checked for all spectra before the first fit is made, so place in the project does not
        // decide between different kinds of error.
        QTest::newRow("no column after a fit error")
            << kinds(130, 'f', {{3, 'x'}, {120, 'c'}}) << QByteArray("column120.txt");
        QTest::newRow("the first of two without a column")
            << kinds(130, 'f', {{0, 'c'}, {129, 'c'}}) << QByteArray("column0.txt");
        // A missing file comes before both other kinds, even from place 140, because the whole
        // project is loaded first. A tool that reads piece by piece has to hold back an earlier
        // fit error until all files have been seen.
        QTest::newRow("load error after a fit error and no column")
            << kinds(150, 'f', {{3, 'x'}, {5, 'c'}, {140, 'm'}}) << QByteArray("gone140.txt");
        QTest::newRow("load error after nothing selected")
            << kinds(100, 'u', {{99, 'm'}}) << QByteArray("gone99.txt");
    }

    void fitsOfManySpectraAsTheWholeProject()
    {
        QFETCH(QByteArray, kinds);
        QFETCH(QByteArray, outcome);
        // WholeProjectFits reads the project in this process, so the separator is set here as well
        // as in the tool's arguments.
        NumberText::SetDecimalSeparator('.');
        const QString project = WriteKindsProject(kinds);
        const CliResult r = RunCli({"fits", project, "--decimal-separator", "."});
        const CliResult whole = WholeProjectFits(project);
        QCOMPARE(r.exitCode, whole.exitCode);
        // After an error the expected output is empty, so the tool may not print rows before it
        // knows that the whole project succeeds.
        QCOMPARE(r.out, whole.out);
        QCOMPARE(r.err, whole.err);
        // Guards against both sides failing in the same way: a row without an outcome has to
        // succeed, and any other has to name the expected cause.
        QVERIFY2(outcome.isEmpty() ? r.exitCode == 0 : r.err.contains(outcome), r.err.constData());
    }

    // The tool's parallel paths on spectra long enough to use them: reading in stretches, the fits
    // of several spectra at once and side by side, the curves drawn on every core.
    void longSpectraRenderAndExport()
    {
        // Two long spectra, so that there are several to work on at once and each is long enough
        // to be divided. Only success and a silent standard error are checked; the values are
        // compared in the other tests.
        const QString project = WriteKindsProject("ll");
        for (const QStringList &command :
             {QStringList{"render", project, "-o", m_dir.filePath("long.png"), "--zoom", "200"},
              QStringList{"export", project, "-o", m_dir.filePath("long")}}) {
            const CliResult r = RunCli(command);
            QVERIFY2(r.exitCode == 0 && r.err.isEmpty(), r.err.constData());
        }
    }

    void renderWritesThePictureOfThePlotWindow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("zoom");
        QTest::newRow("png at 100 %") << "plot.png" << 100;
        QTest::newRow("bmp at 75 %") << "plot.bmp" << 75;
        // An unknown extension does not fail; it selects the bitmap format, and the file keeps the
        // name given.
        QTest::newRow("other extension is bmp") << "plot.picture" << 150;
    }

    void renderWritesThePictureOfThePlotWindow()
    {
        QFETCH(QString, name);
        QFETCH(int, zoom);
        const std::string foil = TestSupport::RealData("fe_k_foil.txt");
        const auto project =
            WriteProject(Section(0, foil,
                                 "Selected=1\r\nln=1\r\nZSelected=4\r\nNSelected=2\r\nNormPre=1\r\n"
                                 "NormPreRangeA=7012\r\nNormPreRangeB=7090\r\nNormPost=1\r\n"
                                 "NormPostRangeA=7200\r\nNormPostRangeB=7700\r\n"));
        const QString out = m_dir.filePath(name);
        const CliResult r = RunCli({"render", project, "-o", out, "--zoom", QString::number(zoom)});
        QVERIFY2(r.exitCode == 0, r.err.constData());

        // Draws the expected picture in this process with the same classes that the plot window
        // uses. The zoom is set before the bitmap is taken, since it decides the size.
        TXasObjList list;
        TPlotSession plot(list);
        list.LoadFromFile(project.toStdString());
        plot.Zoom(zoom);
        const QImage expected = BitmapImage(plot.PlotForm()->Bitmap());
        // The format is stated instead of left to the extension, because "plot.picture" tells
        // nothing and the content has to be the expected one.
        const QImage written(out, name.endsWith(".png") ? "PNG" : "BMP");
        // At 100 % the picture is 600 by 400 pixels and the size grows in proportion: 450 by 300
        // at 75 %.
        QCOMPARE(written.size(), QSize(6 * zoom, 4 * zoom));
        // Converted first, because a palette picture and a 32-bit one with the same colours differ
        // in format, which a comparison of images would count as a difference.
        QCOMPARE(written.convertToFormat(QImage::Format_RGB32), expected);
        // In a PNG file the colour type is the byte at offset 25: 8 bytes of signature, 8 of
        // length and chunk name, 4 each of width and height and 1 of bit depth come before it. 3
        // means indexed colours.
        if (name.endsWith(".png")) // the plot's few colours make a palette picture
            QCOMPARE(TestSupport::ReadFile(out).at(25), char(3));
    }

    // The README shows this picture: a render that changes a picture whose labels fit changes it.
    void exampleRendersAsItsPicture()
    {
        const QString examples = QString::fromStdString(ONDULIS_SOURCE_DIR) + "/examples/";
        const QString out = m_dir.filePath("example.png");
        const CliResult r = RunCli({"render", examples + "example.xas", "-o", out});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        // Compares pixels and not file bytes, so another compression of the same picture passes. A
        // wanted change of the drawing needs example.png to be rendered anew.
        QCOMPARE(QImage(out).convertToFormat(QImage::Format_RGB32),
                 QImage(examples + "example.png").convertToFormat(QImage::Format_RGB32));
    }

    // Rasterised at its own size, a vector picture puts its ink where the raster picture has
    // it: every inked pixel of the raster picture has ink within a pixel in the vector one. The
    // other way round, the vector curve also shows the single noisy points that the raster
    // averages into their column: a few pixels in a thousand.
    void renderWritesVectorPicturesWithTheRasterInk_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rasteriser");
        QTest::addColumn<QStringList>("arguments");
        // The placeholders stand for the output picture, the tool's file and, for pdftoppm, the
        // output name without its extension.
        QTest::newRow("svg") << "plot.svg"
                             << "rsvg-convert" << QStringList{"-o", "@png", "@in"};
        // The extension in capitals shows that the format is chosen without regard to case. At 72
        // dots per inch one PDF point becomes one pixel, which keeps the picture at its own size.
        QTest::newRow("pdf") << "plot.PDF"
                             << "pdftoppm"
                             << QStringList{"-r", "72", "-png", "-singlefile", "@in", "@stem"};
    }

    void renderWritesVectorPicturesWithTheRasterInk()
    {
        QFETCH(QString, name);
        QFETCH(QString, rasteriser);
        QFETCH(QStringList, arguments);
        const QString project =
            QString::fromStdString(ONDULIS_SOURCE_DIR) + "/examples/example.xas";
        const QString out = m_dir.filePath(name);
        const CliResult r = RunCli({"render", project, "-o", out, "--zoom", "150"});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QString png = m_dir.filePath("rasterised.png");
        arguments.replaceInStrings("@in", out).replaceInStrings("@png", png);
        // pdftoppm adds ".png" to the name it is given, so the stem "rasterised" leads to the same
        // file that the other program gets as a full path.
        arguments.replaceInStrings("@stem", m_dir.filePath("rasterised"));
        // A converter that is not installed gives a negative result here, so the test then fails
        // and is not skipped.
        QCOMPARE(QProcess::execute(rasteriser, arguments), 0);

        TXasObjList list;
        TPlotSession plot(list);
        list.LoadFromFile(project.toStdString());
        plot.Zoom(150);
        const QImage raster = BitmapImage(plot.PlotForm()->Bitmap());
        const QImage vector = QImage(png).convertToFormat(QImage::Format_RGB32);
        // Checked before the ink, because the comparison looks at equal coordinates and would mean
        // nothing for pictures of different scale: 6 · 150 by 4 · 150.
        QCOMPARE(vector.size(), QSize(900, 600));
        QCOMPARE(InkWithoutNeighbour(raster, vector), 0);
        // Fewer than 3 in 1000 inked pixels may stand alone: with 20,000 of them, 59 pass and 60
        // fail. The comparison is strict, so a vector picture without any ink fails as well, with
        // 0 < 0.
        QVERIFY(InkWithoutNeighbour(vector, raster) * 1000 < InkCount(vector) * 3);
    }

    // The same digits as XDI, plain, bare and comma-separated column text: export and fits give
    // what the own format gives, byte for byte.
    void columnTextExportsAsTheOwnFormat_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("separator");
        // The line ends differ between the rows as well, with lone CR, LF and CRLF, so each
        // variant tests the splitting into lines together with the splitting into columns.
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::newRow("XDI") << QByteArray("# XDI/1.0\n# Column.1: E eV\n# Column.2: A counts\n"
                                           "# Column.3: B counts\n#----\n# E A B\n")
                             << QByteArray("  ") << QByteArray("\n");
        QTest::newRow("plain, lone CRs")
            << QByteArray("# E A B\r") << QByteArray("\t") << QByteArray("\r");
        QTest::newRow("bare") << QByteArray() << QByteArray(" ") << QByteArray("\r\n");
        QTest::newRow("comma-separated")
            << QByteArray("E,A,B\r\n") << QByteArray(",") << QByteArray("\r\n");
    }

    void columnTextExportsAsTheOwnFormat()
    {
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, separator);
        QFETCH(QByteArray, lineEnd);
        // This file is the measure for the others: it goes through the reader of the own format
        // and holds the same numbers as the column text.
        QByteArray own = "%d\r\nCol 1 E eV\r\nCol 2 A counts\r\nCol 3 B counts\r\n# E A B\r\n";
        QByteArray column = header;
        for (int i = 0; i < 16; ++i) {
            // The number texts are made once and put into both files, so a difference in the
            // output can only come from reading them. The long fractions and the exponent form of
            // the third column make a reader that rounds differently show itself in the last
            // digits.
            const QByteArrayList row{
                QByteArray::number(7000 + 3.3333333333333333 * i, 'g', 17),
                QByteArray::number(1000 + 37.7 * i * i + 0.1 / (i + 3), 'g', 17),
                QByteArray::number(900.123456789 - 11.1 * i, 'e', 20)};
            own += row.join(' ') + "\r\n";
            column += row.join(separator) + lineEnd;
        }
        // The energies run from 7000 to about 7050 in steps of 3.33, so both ranges hold enough
        // points for their fits. Both columns stay positive, as ln=1 requires.
        const QByteArray settings =
            "Selected=1\r\nln=1\r\nZSelected=2\r\nNSelected=4\r\nNormPre=1\r\n"
            "NormPreRangeA=7000\r\nNormPreRangeB=7016\r\nNormPost=1\r\n"
            "NormPostRangeA=7020\r\nNormPostRangeB=7050\r\n";
        const QString ownProject =
            WriteProject(Section(0, TestSupport::WriteFile(m_dir, "own.txt", own), settings));
        // Written under another name than the own project, because both are used in turn in the
        // loop below.
        const QString columnProject = QString::fromStdString(TestSupport::WriteFile(
            m_dir, "column.xas",
            Section(0, TestSupport::WriteFile(m_dir, "column.txt", column), settings)));
        for (const char *command : {"export", "fits"}) {
            const CliResult expected = RunCli({command, ownProject});
            QVERIFY2(expected.exitCode == 0, expected.err.constData());
            // Makes sure that there are data rows after the header; otherwise two empty results
            // would count as equal.
            QVERIFY(expected.out.count('\n') > 1);
            const CliResult actual = RunCli({command, columnProject});
            QCOMPARE(actual.exitCode, 0);
            // Neither output names the measurement file, so the two can be compared as a whole.
            QCOMPARE(actual.out, expected.out);
        }
    }

    void exportedFileNamesTheColumnsOfAnXdiFile()
    {
        const auto project =
            WriteProject(Section(0, TestSupport::RealData("cu_metal_rt.xdi"),
                                 "Selected=1\r\nln=1\r\nZSelected=2\r\nNSelected=4\r\n"));
        const QString out = m_dir.filePath("made/with/parents"); // made by the tool
        const CliResult r = RunCli({"export", project, "-o", out});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QByteArray text = TestSupport::ReadFile(out + "/cu_metal_rt.xdi.nor.txt");
        // The header lists all source columns, with the unit where the file gives one, and not
        // only the two chosen for the value.
        QVERIFY(text.contains("\n# source column 1: energy (eV)\n# source column 2: i0\n"
                              "# source column 3: itrans\n# source column 4: mutrans\n"
                              "# Element.edge: K\n"));
        // The value line uses the column names of the file, for the bits 2 and 4 the columns 2 and
        // 3.
        QVERIFY(text.contains("\n# measured at beamline 13-ID\n# value: (i0) / (itrans), ln\n"));
        // No fit is drawn or applied, so there are two columns only, and the data follow directly
        // after their names.
        QVERIFY(text.contains("\n# energy value\n8779 "));
    }

    void scansListsEveryFormat_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QByteArray>("warning"); // on standard error, %1 the file's name
        // A key has the scan's number and its occurrence in the file: the second "#S 1" becomes
        // 1.2. Formats that hold a single table leave key and title empty, and a title with quotes
        // is quoted with its quotes doubled.
        QTest::newRow("multi-scan text")
            << kScansFile
            << QByteArray("scan,points,columns,title\n1.1,6,3,ascan E 1 6\n"
                          "1.2,1,2,\"\"\"quoted\"\", again\"\n")
            << QByteArray();
        QTest::newRow("multi-scan text of one scan")
            << QByteArray("#S 4 a\n1 2\n") << QByteArray("scan,points,columns,title\n4.1,1,2,a\n")
            << QByteArray();
        QTest::newRow("own format")
            << kLineSpectrum << QByteArray("scan,points,columns,title\n,6,3,\n") << QByteArray();
        QTest::newRow("column text")
            << QByteArray("# E I\n1 2\n3 4\n") << QByteArray("scan,points,columns,title\n,2,2,\n")
            << QByteArray();
        // The length is given because the bytes contain zeros, at the first of which a plain text
        // constructor would stop.
        QTest::newRow("picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x02X", 20)
                                 << QByteArray("scan,points,columns,title\n,0,0,\n")
                                 << QByteArray(
                                        "Die Datei %1 enthält keine Messdaten (keine Spalten, "
                                        "keine Messzeilen).");
        QTest::newRow("own format without rows")
            << QByteArray("%c\nx\n%d\nCol 1 E eV\nCol 2 I0 c\n# E I0\n")
            << QByteArray("scan,points,columns,title\n,0,2,\n")
            << QByteArray("Die Datei %1 enthält keine Messdaten (keine Messzeilen).");
        // A scan without rows keeps its line with 0 points, and the scan after it is read as
        // usual. The warning names the scan and not only the file.
        QTest::newRow("empty scan")
            << QByteArray("#S 1 a\n#L E  I\n#S 2 b\n#L E  I\n1 2\n")
            << QByteArray("scan,points,columns,title\n1.1,0,2,a\n2.1,1,2,b\n")
            << QByteArray("Der Scan 1.1 der Datei %1 enthält keine Messdaten "
                          "(keine Messzeilen).");
    }
    // A file without measurement data is listed as it is and said on standard error; the
    // command still succeeds, as the window still loads such a file.
    void scansListsEveryFormat()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, warning);
        // All rows use the same name without an extension, so the format has to be recognised from
        // the content.
        const QString file = QString::fromStdString(TestSupport::WriteFile(m_dir, "f", text));
        const CliResult r = RunCli({"scans", file});
        // The file's path is put into the message only when there is one, since an empty text has
        // no place for it.
        const QByteArray said =
            warning.isEmpty()
                ? QByteArray()
                : "ondulis-cli: " + QString::fromUtf8(warning).arg(file).toUtf8() + "\n";
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, said);
        QCOMPARE(r.out, list);
        // Two line breaks mean a header and one scan. Only then can table run without --scan, and
        // it has to give the same warning as the list.
        if (list.count('\n') == 2) {
            const CliResult table = RunCli({"table", file});
            QCOMPARE(table.exitCode, 0);
            QCOMPARE(table.err, said);
        }
    }

    // What libhdf5 cannot read of an HDF5 file is named on standard error, with exit status 3:
    // here the header of the dataset "counts", whose scan then has too few columns to be one.
    void unreadablePartsOfAnHdf5FileAreSaid()
    {
        // Works on a copy in memory, so the file in the test data stays as it is.
        QByteArray bytes =
            TestSupport::ReadFile(QString::fromStdString(TestSupport::RealData("writer_1_3.h5")));
        // Overwrites four bytes with four others, so the length and all other offsets in the file
        // stay valid. The position belongs to this very file; if the file is replaced, it has to
        // be determined again.
        bytes.replace(5672, 4, "\xff\xff\xff\xff");
        const QString file = QString::fromStdString(TestSupport::WriteFile(m_dir, "d.h5", bytes));
        const QByteArray said = "ondulis-cli: Teile der HDF5-Datei " + file.toUtf8() +
                                " sind nicht lesbar und fehlen: /Scan/data/counts.\n";
        const CliResult scans = RunCli({"scans", file});
        QCOMPARE(scans.exitCode, 3);
        // The header alone is still printed: status 3 tells of an incomplete reading and does not
        // suppress the result.
        QCOMPARE(scans.out, "scan,points,columns,title\n");
        QCOMPARE(scans.err, said);
        const CliResult table = RunCli({"table", file});
        QCOMPARE(table.exitCode, 3);
        // Only the end is compared, because with no scan left the table command may say more
        // before this message.
        QVERIFY2(table.err.endsWith(said), table.err.constData());
    }

    void tableWritesTheScansColumns()
    {
        const QString scanFile =
            QString::fromStdString(TestSupport::WriteFile(m_dir, "s.dat", kScansFile));
        // The file has two scans, so the key is needed to choose one.
        const CliResult r = RunCli({"table", scanFile, "--scan", "1.1"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.startsWith("E,A,B\n1,3,1\n2,5,1\n"), r.out.constData());
        // The own format holds the same numbers and column names, so its table has to be
        // identical. It has one table only and needs no key.
        const CliResult own = RunCli({"table", QString::fromStdString(m_spectrum)});
        QCOMPARE(own.out, r.out);
    }

    void tableNeedsAKnownScan()
    {
        const QString scanFile =
            QString::fromStdString(TestSupport::WriteFile(m_dir, "s.dat", kScansFile));
        // Leaving the choice open is a mistake in the call and gives 2. A key that is well formed
        // but not in the file, as below, is found only on reading and gives 1.
        const CliResult choose = RunCli({"table", scanFile});
        QCOMPARE(choose.exitCode, 2);
        QVERIFY2(choose.err.contains("enthält 2 Scans: einen mit --scan SCHLÜSSEL wählen"),
                 choose.err.constData());
        const CliResult unknown = RunCli({"table", scanFile, "--scan", "2.1"});
        QCOMPARE(unknown.exitCode, 1);
        QCOMPARE(unknown.err,
                 "ondulis-cli: Der Scan 2.1 fehlt in der Datei " + scanFile.toUtf8() + ".\n");
    }

    // A scan in a project exports exactly as the same numbers in the own format, into a file
    // named after file and scan.
    void projectScanExportsAsTheOwnFormat()
    {
        TestSupport::WriteFile(m_dir, "s.dat", kScansFile);
        const QByteArray settings = "Selected=1\r\nZSelected=2\r\nNSelected=4\r\nln=1\r\n"
                                    "PlotNormPre=1\r\nNormPreRangeA=1\r\nNormPreRangeB=3\r\n";
        const QString own = WriteProject(Section(0, m_spectrum, settings));
        // Has to run before the next WriteProject: both projects go to project.xas, and the second
        // replaces the first.
        const CliResult expected = RunCli({"export", own});
        const QString project = WriteProject(Section(0, "s.dat", "Scan=1.1\r\n" + settings));
        const CliResult r = RunCli({"export", project});
        QCOMPARE(r.exitCode, 0);
        // The rows carry the index and the numbers but no file name, so the two exports can be
        // equal byte for byte.
        QCOMPARE(r.out, expected.out);
        QCOMPARE(RunCli({"export", project, "-o", m_dir.path()}).exitCode, 0);
        // The key is part of the name, so that several scans of one file do not write to the same
        // place.
        const QByteArray written = TestSupport::ReadFile(m_dir.filePath("s.dat_1.1.nor.txt"));
        QVERIFY2(written.contains("# source: s.dat\n# scan: 1.1\n"), written.constData());
        QCOMPARE(RunCli({"export", project, "-o", m_dir.path(), "--format", "xdi"}).exitCode, 0);
        const QByteArray xdi = TestSupport::ReadFile(m_dir.filePath("s.dat_1.1.nor.xdi"));
        QVERIFY2(xdi.contains("# Ondulis.source: s.dat\n# Ondulis.scan: 1.1\n"), xdi.constData());
    }

    // A denominator alone is a choice (the reciprocal of its sum), not the missing-column error.
    void denominatorAloneGivesTheReciprocal()
    {
        // NSelected=2 puts column A into the denominator, and without a numerator the value is 1 /
        // A: 1 / 3 in the first row.
        const QString project =
            WriteProject("[0]\r\nFileName=line.txt\r\nSelected=1\r\nNSelected=2\r\n");
        const CliResult r = RunCli({"export", project}, m_dir.path());
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains("\n0,0,1,0.333333333333333333342\n"), r.out.constData());
    }

    void versionLine()
    {
        const CliResult r = RunCli({"--version"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QByteArray("ondulis-cli Version 1.0.0    built 7\n"));
    }

private:
    // Returns the path of the file written. With the default name each call replaces the project
    // before it, so a test that needs two projects at the same time has to name one of them.
    QString WriteProject(const QByteArray &text, const QString &name = "project.xas")
    {
        return QString::fromStdString(TestSupport::WriteFile(m_dir, name, text));
    }

    // Sections as fitsOfManySpectraAsTheWholeProject_data describes them; spectra that fail have
    // files of their own, so that the error names the one that wins.
    QString WriteKindsProject(const QByteArray &kinds)
    {
        // Ends with a line break because further settings are appended directly.
        const QByteArray columns = "Selected=1\r\nZSelected=2\r\nNSelected=4\r\n";
        TestSupport::WriteFile(m_dir, "empty.txt", "%d\nCol 1 E eV\n# E\n");
        QByteArray text;
        for (int i = 0; i < kinds.size(); ++i) {
            // Gives each fitted spectrum a shift of its own, padded to three digits: 0.007 for 7
            // and 0.100 for 100. The intercept then is 1 - 2 · shift, 0.8 for 100, so rows in the
            // wrong order or with another spectrum's fit are noticed. The numbers stay distinct up
            // to 999.
            const QByteArray shift = "Shift=0." + QByteArray::number(i).rightJustified(3, '0');
            switch (kinds[i]) {
            case 'f':
                text += Section(i, m_spectrum,
                                columns +
                                    "NormPre=1\r\nNormPreRangeA=1\r\nNormPreRangeB=3\r\n"
                                    "NormPost=1\r\nNormPostRangeA=2\r\nNormPostRangeB=6\r\n" +
                                    shift + "\r\n");
                break;
            case 'u':
                text += Section(i, m_spectrum, "Selected=0\r\nZSelected=2\r\nNSelected=4\r\n");
                break;
            // Every long spectrum reads the same file and has no shift, so all of them have to
            // give the same coefficients.
            case 'l':
                text += Section(i, LongSpectrum(),
                                columns + "NormPre=1\r\nNormPreRangeA=1\r\nNormPreRangeB=3\r\n"
                                          "NormPost=1\r\nNormPostRangeA=2\r\nNormPostRangeB=6\r\n");
                break;
            case 'e':
                text += Section(i, m_dir.filePath("empty.txt").toStdString(), columns);
                break;
            case 'x':
                // The range lies beyond the last energy of 6, so the fit has no points and fails.
                text += Section(i,
                                TestSupport::WriteFile(m_dir, "fit" + QString::number(i) + ".txt",
                                                       kLineSpectrum),
                                columns + "NormPre=1\r\nNormPreRangeA=50\r\nNormPreRangeB=60\r\n");
                break;
            case 'c':
                // Selected but without a column for numerator or denominator; the data themselves
                // are complete.
                text += Section(i,
                                TestSupport::WriteFile(
                                    m_dir, "column" + QString::number(i) + ".txt", kLineSpectrum),
                                "Selected=1\r\n");
                break;
            default:
                // Names a file that is not written here, so loading fails. Any letter not handled
                // above ends up here, not only "m".
                text += Section(
                    i, m_dir.filePath("gone" + QString::number(i) + ".txt").toStdString(), columns);
            }
        }
        return WriteProject(text);
    }

    // 80,000 rows (2.3 MB): the tool reads it in stretches on every core, and both fit ranges of
    // the project above are long enough to be fitted side by side.
    std::string LongSpectrum()
    {
        const QString path = m_dir.filePath("stretches.txt");
        // The text is costly to build and the same for all callers, so it is written once and
        // found again by later spectra and tests. For that reason no other test may use this file
        // name.
        if (QFile::exists(path))
            return path.toStdString();
        QByteArray text = "%d\nCol 1 E eV\nCol 2 A counts\nCol 3 B counts\n# E A B\n";
        // The energies run from 1.0000 to 8.9999 and are printed with exactly four places. The
        // range from 1 to 3 thus spans about 20,000 rows and the one from 2 to 6 about 40,000. The
        // remainders by 97 and 13 add a repeatable ripple, so the ratio is not a smooth curve.
        for (int i = 0; i < 80000; ++i)
            text += QByteArray::number(1 + i * 0.0001, 'f', 4) + ' ' +
                    QByteArray::number(3000 + 2 * i + i % 97) + ' ' +
                    QByteArray::number(1000 + i % 13) + '\n';
        return TestSupport::WriteFile(m_dir, "stretches.txt", text);
    }

    // What the tool printed before it read a group of spectra at a time: the whole project
    // loaded, its plottable spectra picked and fitted together.
    static CliResult WholeProjectFits(const QString &project)
    {
        try {
            // The list stays alive and unchanged to the end of the block, because the pointers
            // collected below refer to its spectra.
            TXasObjList list;
            list.LoadFromFile(project.toStdString());
            // The three stages run in a fixed order: load, pick, fit. An exception ends the run at
            // its stage, and this decides which error wins when a project has several.
            const std::vector<int> indices = list.PlottableIndices();
            std::vector<TXasObject *> spectra;
            for (int i : indices)
                spectra.push_back(&list.Xas(i));
            // Called once for all spectra, after which the coefficients are read from the settings
            // of each.
            SpectrumTasks::UpdateFits(spectra);
            QByteArray out = "spectrum,PreSlope,PreIntercept,PostC2,PostC1,PostC0\n";
            // Goes through the same indices again, so the rows follow the project's order and keep
            // the numbers of the unselected spectra as gaps.
            for (int i : indices) {
                const TSpectrumSettings &fitted = list.Xas(i).Settings();
                out += QByteArray::number(i);
                for (long double c : {fitted.PreSlope, fitted.PreIntercept, fitted.PostC2,
                                      fitted.PostC1, fitted.PostC0})
                    out += ',' + QByteArray::fromStdString(NumberText::FormatExact(c));
                out += '\n';
            }
            return {0, out, {}};
        } catch (const std::exception &error) {
            // The place may be empty, as when nothing is selected; then the message follows the
            // program's name without a second colon.
            const std::string where = ErrorText::Where(error);
            // Standard output is empty in this case, even if some of the fits had succeeded before
            // the error.
            return {1,
                    {},
                    QByteArray::fromStdString(
                        "ondulis-cli: " + (where.empty() ? where : where + ": ") +
                        ErrorText::WithFinalPeriod(ErrorText::Message(error)) + "\n")};
        }
    }

    // Created with the test object and removed with it, including everything the tools wrote into
    // it, so it outlives the single test.
    QTemporaryDir m_dir;
    // Path of line.txt, set by init before each test.
    std::string m_spectrum;
};

// Runs the tests with a QCoreApplication, so no display is needed; QImage works without a GUI
// application. The include after it is required because the class with Q_OBJECT is defined in a
// .cpp file.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
