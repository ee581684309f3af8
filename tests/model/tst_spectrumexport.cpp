#include "TestSupport.h"

#include "model/SpectrumExport.h"
#include "model/TXasObject.h"
#include "platform/NumberText.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray kSpectrum = "%d\nCol 1 E eV\nCol 2 A counts\nCol 3 B counts\n# E A B\n"
                             "1 3 1\n2 5 1\n3 7 1\n";

// The header lines up to the first row of numbers.
QList<QByteArray> HeaderLines(const std::string &text)
{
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
        TXasObject plain(TestSupport::WriteFile(m_dir, "line.txt", kSpectrum));
        plain.Set(&TSpectrumSettings::ZSelected, 2u);
        const QList<QByteArray> expected = HeaderLines(SpectrumExport::Text(plain, exportFormat));

        TXasObject broken(TestSupport::WriteFile(m_dir, "line.txt", kSpectrum));
        broken.Set(&TSpectrumSettings::ZSelected, 2u);
        broken.FileName += "\nE 1";
        broken.ScanKey = "/entry\r1";
        broken.Data->Columns[1] = "A\nfrom\r\nhere=counts\n1 2";
        const std::string text = SpectrumExport::Text(broken, exportFormat);
        const QList<QByteArray> header = HeaderLines(text);
        QCOMPARE(header.size(), expected.size() + 1); // the scan's line
        QVERIFY2(text.find("(A?from??here) / (1)\n") != std::string::npos, text.c_str());
        if (exportFormat == SpectrumExport::Format::Normalised)
            QVERIFY2(text.find(": A?from??here (counts?1 2)\n") != std::string::npos, text.c_str());
        QVERIFY2(text.find("line.txt?E 1\n") != std::string::npos, text.c_str());
        QVERIFY2(text.find("/entry?1\n") != std::string::npos, text.c_str());
        QVERIFY(text.ends_with("\n3 7\n"));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestSpectrumExport)
#include "tst_spectrumexport.moc"
