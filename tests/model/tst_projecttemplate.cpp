/*
 * Fills a project from a template's settings and a list of measurement files, then checks what a
 * reader of that project gets. Input files go to a temporary folder, Fill writes sections into a
 * TIniFile, UpdateFile puts them on disk, and ProjectFile::Load hands the spectra back one by one.
 * A second, table-driven test expects Fill to throw and checks which file the error points to.
 */
#include "TestSupport.h"

#include "model/ProjectFile.h"
#include "model/ProjectTemplate.h"
#include "model/TXasObject.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/TIniFile.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

const QByteArray kOwnFormat = "%d\nCol 1 E eV\nCol 2 A\nCol 3 B\n# E A B\n1 3 1\n2 5 1\n";
// A SPEC file of two scans.
const QByteArray kScans = "#F s.dat\n#S 1  ascan E 1 2\n#L E  A  B\n1 3 1\n2 5 1\n\n"
                          "#S 2  ascan E 1 2\n#L E  A  B\n1 4 1\n2 6 1\n";
// The first section's settings are the template's, not the second's; its reals under ",".
const QByteArray kTemplate = "[0]\r\nFileName=gone.txt\r\nSelected=0\r\nln=1\r\nZSelected=2\r\n"
                             "NSelected=4\r\nNormPreRangeA=1,5\r\nShift=-0,25\r\nRemoved=1\r\n"
                             "[1]\r\nFileName=other.txt\r\nnegate=1\r\n";

} // namespace

class TestProjectTemplate : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and data row. The template's reals use ',', so
    // they have to be read correctly while '.' is the separator in force.
    void init() { NumberText::SetDecimalSeparator('.'); }
    void everyFileAndScanTakesTheFirstSettings();
    void errorsNameTheirFile_data();
    void errorsNameTheirFile();
};

// Written, the project loads a selected spectrum per file and per scan, set as the template's
// first section, without the rows it removed from its own file; relative names lead from the
// project's folder.
void TestProjectTemplate::everyFileAndScanTakesTheFirstSettings()
{
    QTemporaryDir dir;
    const std::string templ = TestSupport::WriteFile(dir, "t.xas", kTemplate);
    TestSupport::WriteFile(dir, "own.txt", kOwnFormat);
    const std::string scans = TestSupport::WriteFile(dir, "s.dat", kScans);
    QVERIFY(QDir(dir.path()).mkdir("out"));
    // The project lies one folder below the measurements, so a name relative to the current folder
    // differs from one relative to the project: "own.txt" has to become "../own.txt".
    const std::string project = dir.filePath("out/new.xas").toStdString();
    {
        const QString before = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // Restores the current folder even if Fill throws. The block ends before Load, so loading
        // cannot lean on the current folder to find "../own.txt".
        const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
        TIniFile ini = TIniFile::Empty(project);
        ProjectTemplate::Fill(templ, {"own.txt", scans}, ini);
        ini.UpdateFile();
    }
    std::vector<std::unique_ptr<TXasObject>> spectra;
    ProjectFile::Load(project,
                      [&](std::unique_ptr<TXasObject> xas) { spectra.push_back(std::move(xas)); });
    // One spectrum comes from own.txt and two from the scans of s.dat, in the order the files were
    // given.
    QCOMPARE(spectra.size(), size_t{3});
    QCOMPARE(spectra[1]->ScanKey(), std::string("1.1"));
    QCOMPARE(spectra[2]->ScanKey(), std::string("2.1"));
    for (const auto &xas : spectra) {
        QVERIFY(xas->Selected());
        QVERIFY(xas->Settings().Ln && !xas->Settings().Negate);
        QCOMPARE(xas->Settings().ZSelected, std::uint16_t{2});
        QCOMPARE(xas->Settings().NormPreRangeA, 1.5L);
        QCOMPARE(xas->Settings().Shift, -0.25L);
        // The template's Removed=1 would drop the second of the two rows if it were carried over,
        // leaving one point.
        QVERIFY(xas->RemovedRows().empty());
        QCOMPARE(xas->PointCount(), size_t{2});
    }
    QCOMPARE(spectra[0]->FileName(), std::string("../own.txt"));
    QCOMPARE(spectra[1]->FileName(), scans); // an absolute name stays
}

void TestProjectTemplate::errorsNameTheirFile_data()
{
    QTest::addColumn<QByteArray>("templateText");
    QTest::addColumn<bool>("measurementMissing");
    QTest::addColumn<QString>("message");
    // The template has a section [1] but no [0], and that already counts as holding no spectrum.
    QTest::newRow("empty template")
        << QByteArray("[1]\r\nFileName=x.txt\r\n") << false << "t.xas enthält kein Spektrum";
    QTest::newRow("missing measurement") << kTemplate << true << "Datei nicht gefunden";
}

void TestProjectTemplate::errorsNameTheirFile()
{
    QFETCH(QByteArray, templateText);
    QFETCH(bool, measurementMissing);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const std::string templ = TestSupport::WriteFile(dir, "t.xas", templateText);
    const std::string own = TestSupport::WriteFile(dir, "own.txt", kOwnFormat);
    const std::string missing = dir.filePath("missing.txt").toStdString();
    TIniFile ini = TIniFile::Empty(dir.filePath("new.xas").toStdString());
    try {
        // The first measurement exists in both rows, so a missing one has to be noticed further
        // down the list too.
        ProjectTemplate::Fill(templ, {own, measurementMissing ? missing : own}, ini);
        QFAIL("no error");
    } catch (const EOndulisError &error) {
        // Only the end of the text is fixed, so a path may stand before it. The missing
        // measurement is identified through Where instead.
        QVERIFY2(QString::fromStdString(error.what()).endsWith(message), error.what());
        if (measurementMissing)
            QCOMPARE(error.Where, missing);
    }
}

QTEST_GUILESS_MAIN(TestProjectTemplate)
#include "tst_projecttemplate.moc"
