#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// Page objects carry "/Type /Page"; the page tree's root carries "/Type /Pages".
int PageCount(const QByteArray &pdf)
{
    const QByteArray marker("/Type /Page");
    int pages = 0;
    for (qsizetype at = pdf.indexOf(marker); at >= 0; at = pdf.indexOf(marker, at + 1)) {
        const qsizetype next = at + marker.size();
        if (next >= pdf.size() || pdf.at(next) != 's')
            ++pages;
    }
    return pages;
}

const QString ManualPath = QStringLiteral(ONDULIS_BINARY_DIR "/src/app/Ondulis.pdf");

} // namespace

// The help menu opens Ondulis.pdf from the program's own folder, so every build must leave it
// there.
class TestManualPdf : public QObject
{
    Q_OBJECT

private slots:
    void manualBesideProgramIsPdfWithSeveralPages();
    void manualShowsTheProgramsPictures();
};

void TestManualPdf::manualBesideProgramIsPdfWithSeveralPages()
{
    QFile manual(ManualPath);
    QVERIFY2(manual.open(QIODevice::ReadOnly), qPrintable(manual.fileName()));
    const QByteArray pdf = manual.readAll();
    QVERIFY(pdf.startsWith("%PDF"));
    QVERIFY2(PageCount(pdf) > 1, QByteArray::number(PageCount(pdf)).constData());
}

// The build draws the windows and the example plot from the program into the manual: four
// window pictures (with the scan dialog) and the plot as vectors, whose tick labels are text.
void TestManualPdf::manualShowsTheProgramsPictures()
{
    if (!QDir(QStringLiteral(ONDULIS_BINARY_DIR "/src/app/manual-pictures")).exists())
        QSKIP("a sanitizer build makes the manual without the program's pictures");
    QFile manual(ManualPath);
    QVERIFY(manual.open(QIODevice::ReadOnly));
    QCOMPARE(manual.readAll().count("/Subtype /Image"), 4);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {ManualPath, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QByteArray words = text.readAllStandardOutput().simplified();
    QVERIFY(words.contains("8800 8900 9000 9100 9200 9300 9400 9500 9600 Das Bild des "
                           "Beispielprojekts"));
}

QTEST_GUILESS_MAIN(TestManualPdf)
#include "tst_manualpdf.moc"
