#include <QByteArray>
#include <QFile>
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

} // namespace

// The help menu opens Ondulis.pdf from the program's own folder, so every build must leave it
// there.
class TestManualPdf : public QObject
{
    Q_OBJECT

private slots:
    void manualBesideProgramIsPdfWithSeveralPages();
};

void TestManualPdf::manualBesideProgramIsPdfWithSeveralPages()
{
    QFile manual(QStringLiteral(ONDULIS_BINARY_DIR "/src/app/Ondulis.pdf"));
    QVERIFY2(manual.open(QIODevice::ReadOnly), qPrintable(manual.fileName()));
    const QByteArray pdf = manual.readAll();
    QVERIFY(pdf.startsWith("%PDF"));
    QVERIFY2(PageCount(pdf) > 1, QByteArray::number(PageCount(pdf)).constData());
}

QTEST_GUILESS_MAIN(TestManualPdf)
#include "tst_manualpdf.moc"
