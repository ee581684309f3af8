/*
 * Writes the same energies to a small file in each of several scan formats, reads the file back
 * and checks the row count and whether the table says that its first column ascends. The data
 * function crosses seven formats with four energy lists. For each pair the test has Write make the
 * file and passes its path to the reader: TXasData directly for the variant in stretches,
 * ScanFiles for the others. The text formats share Rows and Lines, while HDF5 goes through its C
 * library. The temporary directory and the file counter live as long as the test object, so each
 * file needs a name of its own.
 */
#include "model/ScanFiles.h"
#include "model/TXasData.h"

#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <hdf5.h>

#include <vector>

// Every reader's table knows whether its energies ascend, which lets the fit ranges be found by
// halving: the same rows in each format give the same answer, and a wrong one would move them.
class TestTableOrder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void everyReader_data();
    void everyReader();

private:
    std::string Write(const QString &format, const QList<double> &energies);
    std::string WriteHdf5(const QList<double> &energies);

    QTemporaryDir m_dir;
    int m_files = 0;
};

namespace {

// Seventeen significant digits bring a double back exactly, so an equal pair or a drop of 0.25 in
// the list is still there in the text. The second column counts 1000, 1001 and so on.
QList<QByteArray> Rows(const QList<double> &energies, char separator)
{
    QList<QByteArray> rows;
    for (qsizetype i = 0; i < energies.size(); ++i)
        rows.append(QByteArray::number(energies[i], 'g', 17) + separator +
                    QByteArray::number(1000 + i));
    return rows;
}

QByteArray Lines(const QList<QByteArray> &rows)
{
    return rows.join('\n') + '\n';
}

} // namespace

std::string TestTableOrder::Write(const QString &format, const QList<double> &energies)
{
    // The counter must go up before the branch to WriteHdf5, which builds its own file name from
    // m_files. A new format name also needs a branch below, or its file stays empty.
    const QString name = QString("%1_%2").arg(format).arg(++m_files);
    if (format == "hdf5")
        return WriteHdf5(energies);
    QByteArray text;
    if (format == "own" || format == "own in stretches")
        text = TestSupport::SpectrumText(2, Rows(energies, ' '));
    else if (format == "columns")
        text = "# energy i0\n" + Lines(Rows(energies, ' '));
    else if (format == "csv")
        text = "energy,i0\n" + Lines(Rows(energies, ','));
    else if (format == "xdi")
        text = "# XDI/1.0\n# Column.1: energy eV\n# Column.2: i0\n#----\n# energy i0\n" +
               Lines(Rows(energies, ' '));
    else if (format == "spec")
        text = "#F scans.spec\n\n#S 1 ascan\n#N 2\n#L energy  i0\n" + Lines(Rows(energies, ' '));
    return TestSupport::WriteFile(m_dir, name, text);
}

std::string TestTableOrder::WriteHdf5(const QList<double> &energies)
{
    const std::string path = m_dir.filePath(QString("scan_%1.h5").arg(m_files)).toStdString();
    const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    H5Gclose(H5Gcreate2(file, "/scan", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    const hsize_t size = energies.size();
    const hid_t space = H5Screate_simple(1, &size, nullptr);
    // Both datasets are written through one dataspace of energies.size() elements, so this list
    // must be just as long: H5Dwrite takes that many doubles from each pointer.
    const QList<double> counts(energies.size(), 1000.0);
    for (const auto &[name, numbers] :
         {std::pair{"/scan/energy", &energies}, std::pair{"/scan/i0", &counts}}) {
        const hid_t dataset =
            H5Dcreate2(file, name, H5T_IEEE_F64LE, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
        H5Dwrite(dataset, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, numbers->data());
        H5Dclose(dataset);
    }
    H5Sclose(space);
    H5Fclose(file);
    return path;
}

void TestTableOrder::everyReader_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QList<double>>("energies");
    QTest::addColumn<bool>("ascending");
    QList<double> rising;
    for (int i = 0; i < 60; ++i)
        rising.push_back(8900.0 + 0.5 * i);
    QList<double> equal = rising;
    equal[30] = equal[29];
    QList<double> fall = rising;
    fall[31] = fall[30] - 0.25;
    // The list -1, 8900.5, 8901 and so on does rise, yet false is expected: a negative energy
    // rules the flag out even in first place.
    QList<double> negative = rising;
    negative.front() = -1.0;
    const struct
    {
        const char *name;
        QList<double> energies;
        bool ascending;
    } cases[] = {{"rising", rising, true},
                 {"equal neighbours", equal, true},
                 {"a fall", fall, false},
                 {"a negative first energy", negative, false}};
    for (const char *format : {"own", "own in stretches", "columns", "csv", "xdi", "spec", "hdf5"})
        for (const auto &c : cases)
            QTest::addRow("%s, %s", format, c.name) << QString(format) << c.energies << c.ascending;
}

void TestTableOrder::everyReader()
{
    QFETCH(QString, format);
    QFETCH(QList<double>, energies);
    QFETCH(bool, ascending);
    const std::string path = Write(format, energies);
    // Stretches of 64 bytes put a stretch's end between every few rows.
    const TXasData data = format == "own in stretches"
                              ? TXasData(path, 64)
                              : std::move(*ScanFiles::ReadScan(path, "").Data);
    // Checked first because a reader that lost rows could still report an ascending column.
    QCOMPARE(data.Values.RowCount(), size_t(energies.size()));
    QCOMPARE(data.Values.FirstColumnAscending(), ascending);
}

QTEST_GUILESS_MAIN(TestTableOrder)
#include "tst_tableorder.moc"
