/*
 * Tests how scans in HDF5 files are listed and read by a separate reader program, and what is
 * reported when the file, the library or the reader fails. TWriter creates the input with libhdf5
 * in the test's own process; ScanFiles or Hdf5Reader::Run then starts the reader on the closed
 * file and turns its reply into scans or an error message. For failures that a real file cannot
 * produce on demand, a shell script takes the reader's place. Each test works in a temporary
 * directory of its own; tests that change signal handling, the pretended memory or the environment
 * put it back.
 */
#include "model/Hdf5Reader.h"
#include "model/Hdf5ReaderLookup.h"
#include "model/ScanFiles.h"
#include "model/SpectrumExport.h"
#include "model/TXasData.h"
#include "model/TXasObject.h"
#include "platform/ChildProcess.h"
#include "platform/Exceptions.h"
#include "platform/PhysicalMemory.h"

#include "TableSupport.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <hdf5.h>

#include <csignal>
#include <cstring>
#include <vector>

namespace {

using TableSupport::ScanList;
using TableSupport::ToStringList;

// Writes test files with libhdf5 itself: groups that keep their creation order, datasets of
// any type, string attributes and datasets.
class TWriter
{
public:
    // A tag that tells the two constructors apart: with it an existing file is opened for reading,
    // without it the file is created and any previous content is lost.
    enum TOpen { Open };
    TWriter(const std::string &path, TOpen)
        : m_file(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT))
    {
    }
    explicit TWriter(const std::string &path)
    {
        // Creation order for the root group has to be requested through the file's creation
        // properties, since the root group comes into being with the file. Indexing the order
        // requires tracking it, hence both flags.
        const hid_t create = H5Pcreate(H5P_FILE_CREATE);
        H5Pset_link_creation_order(create, H5P_CRT_ORDER_TRACKED | H5P_CRT_ORDER_INDEXED);
        m_file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, create, H5P_DEFAULT);
        H5Pclose(create);
    }
    // Closing writes out what libhdf5 still holds in memory. The tests therefore let the writer go
    // out of scope before the reader opens the file.
    ~TWriter() { H5Fclose(m_file); }

    // A group (absolute path) that keeps its links in creation order when ordered.
    void Group(const char *path, bool ordered = true)
    {
        const hid_t create = H5Pcreate(H5P_GROUP_CREATE);
        if (ordered)
            H5Pset_link_creation_order(create, H5P_CRT_ORDER_TRACKED | H5P_CRT_ORDER_INDEXED);
        // With default link properties libhdf5 does not create missing parents, so callers have to
        // make "/entry" before "/entry/data".
        H5Gclose(H5Gcreate2(m_file, path, H5P_DEFAULT, create, H5P_DEFAULT));
        H5Pclose(create);
    }

    // fileType is the type stored in the file and memoryType that of the vector's elements, so
    // memoryType must match Number; libhdf5 converts between them while writing. A creation
    // property list brings in chunks and filters and stays the caller's to close.
    template <typename Number>
    void Dataset(const char *path, hid_t fileType, hid_t memoryType,
                 const std::vector<Number> &numbers, const char *units = nullptr,
                 hid_t create = H5P_DEFAULT)
    {
        const hsize_t size = numbers.size();
        const hid_t space = H5Screate_simple(1, &size, nullptr);
        const hid_t dataset =
            H5Dcreate2(m_file, path, fileType, space, H5P_DEFAULT, create, H5P_DEFAULT);
        H5Dwrite(dataset, memoryType, H5S_ALL, H5S_ALL, H5P_DEFAULT, numbers.data());
        if (units)
            StringAttribute(dataset, "units", units);
        H5Dclose(dataset);
        H5Sclose(space);
    }

    void Image(const char *path)
    {
        // The first dimension is 3, like the length of the counters beside it, so it must be the
        // second dimension that keeps this dataset out of the scan. No numbers are written, as the
        // shape is what matters.
        const hsize_t size[2] = {3, 2};
        const hid_t space = H5Screate_simple(2, size, nullptr);
        H5Dclose(
            H5Dcreate2(m_file, path, H5T_IEEE_F64LE, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
        H5Sclose(space);
    }

    void StringDataset(const char *path, const char *text)
    {
        // A single string of fixed length, the form in which the test files keep titles and start
        // times.
        const hid_t type = StringType(text);
        const hid_t space = H5Screate(H5S_SCALAR);
        const hid_t dataset =
            H5Dcreate2(m_file, path, type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
        H5Dwrite(dataset, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, text);
        H5Dclose(dataset);
        H5Sclose(space);
        H5Tclose(type);
    }

    void NamedType(const char *path)
    {
        // Committing the type gives the group a link to something that is neither a dataset nor a
        // group, which the listing has to pass over.
        const hid_t type = H5Tcopy(H5T_IEEE_F32LE);
        H5Tcommit2(m_file, path, type, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
        H5Tclose(type);
    }

    void GroupAttribute(const char *path, const char *name, const char *text)
    {
        const hid_t group = H5Gopen2(m_file, path, H5P_DEFAULT);
        StringAttribute(group, name, text);
        H5Gclose(group);
    }

    // Where the object's header starts in the file.
    haddr_t Address(const char *path) const
    {
        H5O_info_t info = {};
        H5Oget_info_by_name2(m_file, path, &info, H5O_INFO_BASIC, H5P_DEFAULT);
        return info.addr;
    }

private:
    static hid_t StringType(const char *text)
    {
        // The size includes the terminating zero byte. The caller owns the returned type and
        // closes it.
        const hid_t type = H5Tcopy(H5T_C_S1);
        H5Tset_size(type, std::strlen(text) + 1);
        return type;
    }

    // Takes any open object, a dataset in Dataset and a group in GroupAttribute, and leaves
    // closing it to the caller.
    static void StringAttribute(hid_t object, const char *name, const char *text)
    {
        const hid_t type = StringType(text);
        const hid_t space = H5Screate(H5S_SCALAR);
        const hid_t attribute = H5Acreate2(object, name, type, space, H5P_DEFAULT, H5P_DEFAULT);
        H5Awrite(attribute, type, text);
        H5Aclose(attribute);
        H5Sclose(space);
        H5Tclose(type);
    }

    // Owned by this object: opened or created in the constructor, closed in the destructor, and
    // used by the methods as the root for their absolute paths.
    hid_t m_file;
};

// Joins one column as exact decimal texts, so that a comparison shows a difference that rounding
// to double would hide.
QString Column(const TValueTable &table, size_t column)
{
    QStringList texts;
    for (size_t r = 0; r < table.RowCount(); ++r)
        texts.append(QString::fromLatin1(TestSupport::ExactText(table[r][column])));
    return texts.join(' ');
}

// The three lists have equal length, which is what makes them one scan of three points. These
// energies are sums of powers of two and have no rounding error of their own.
const std::vector<double> kEnergies = {8979.25, 8980.5, 8981.125};
// 0.1f is not the double 0.1, so a reader that went through a short decimal text or another
// precision would return different bits.
const std::vector<float> kCounts32 = {0.1f, 1e-30f, -3.5f};
// The two ends of the 32-bit range. The smallest is written as a subtraction because 2147483648
// does not fit into an int before the minus sign is applied.
const std::vector<std::int32_t> kMonitor = {2147483647, -2147483647 - 1, 7};

// One group per scan with its counters in "measurement" (the title one level up), a NeXus
// entry, and what is not a scan: a 2-D dataset, a named datatype, a lone counter, counters of
// another length.
void WriteBothLayouts(const std::string &path)
{
    TWriter file(path);
    file.Group("/1.1");
    file.StringDataset("/1.1/title", "ascan energy 8979 8982");
    file.Group("/1.1/measurement");
    file.Dataset("/1.1/measurement/energy", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, kEnergies, "eV");
    file.Dataset("/1.1/measurement/mon", H5T_STD_I32LE, H5T_NATIVE_INT32, kMonitor);
    file.Dataset("/1.1/measurement/det", H5T_IEEE_F32LE, H5T_NATIVE_FLOAT, kCounts32, "counts");
    file.Image("/1.1/measurement/image");
    file.NamedType("/1.1/measurement/kind");
    // One number against three in its neighbours, so it cannot be a column of the same scan.
    file.Dataset("/1.1/measurement/short", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE,
                 std::vector<double>{1.0});
    file.Group("/1.1/instrument");
    file.Dataset("/1.1/instrument/alone", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, kEnergies);
    file.Group("/entry");
    file.StringDataset("/entry/title", "Cu foil");
    // Created without creation order. The datasets follow as i0, mu, energy and sort by name as
    // energy, i0, mu; the expected columns energy, mu, i0 match neither, so they can only come
    // from the attributes "axes" and "signal".
    file.Group("/entry/data", false);
    file.GroupAttribute("/entry/data", "NX_class", "NXdata");
    file.GroupAttribute("/entry/data", "signal", "mu");
    file.GroupAttribute("/entry/data", "axes", "energy");
    // 9007199254740993 is 2⁵³ + 1, the first positive integer that a double cannot hold; it would
    // become 9007199254740992.
    file.Dataset("/entry/data/i0", H5T_STD_I64LE, H5T_NATIVE_INT64,
                 std::vector<std::int64_t>{9007199254740993, 2, 3, 4});
    file.Dataset("/entry/data/mu", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE,
                 std::vector<double>{0.1, 0.2, 0.3, 0.4});
    file.Dataset("/entry/data/energy", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE,
                 std::vector<double>{1, 2, 3, 4}, "eV");
}

// WriteBothLayouts with the object at damagedPath damaged: its header's first bytes overwritten,
// or, for a dataset's shape, its length of 3 made 4.
void WriteDamaged(const std::string &path, const char *damagedPath, bool shape)
{
    // The address is looked up in an inner block so that libhdf5 has closed the file before its
    // bytes are changed through QFile.
    haddr_t address = 0;
    {
        WriteBothLayouts(path);
        const TWriter file(path, TWriter::Open);
        address = file.Address(damagedPath);
    }
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const auto offset = static_cast<qsizetype>(address);
    if (shape) {
        // The length 3 as a 64-bit little-endian number. The explicit size 8 is needed because the
        // zero bytes would otherwise end the text after the first byte.
        const QByteArray three("\x03\0\0\0\0\0\0\0", 8);
        const qsizetype length = bytes.indexOf(three, offset);
        // Makes sure that the match lies close behind the header's start and so belongs to this
        // dataset, not to another of the same length further on.
        QVERIFY(length > offset && length < offset + 64);
        // Changing the lowest byte turns 3 into 4: the dataset then claims one number more than
        // was written for it.
        bytes[length] = 4;
    } else {
        // Four bytes replace four, so everything behind them keeps its address and the rest of the
        // file stays readable.
        bytes.replace(offset, 4, "\xff\xff\xff\xff");
    }
    file.seek(0);
    file.write(bytes);
}

// Leaves its data unchanged; registered only while the test writes.
size_t PassThrough(unsigned, size_t, const unsigned[], size_t bytes, size_t *, void **)
{
    // For libhdf5 a filter that returns 0 has failed; returning the size it was given reports
    // success with the buffer as it was.
    return bytes;
}

// The number and the name "private" both reappear in the message that missingFilterIsNamed
// expects.
constexpr H5Z_filter_t kPrivateFilter = 32100;

// The common German message for a file that is damaged or incomplete, used where the reader's end
// tells nothing more precise.
QString DamagedMessage(const std::string &path)
{
    return "Die HDF5-Datei " + QString::fromStdString(path) + " ist beschädigt oder unvollständig";
}

// A stand-in for the reader program: a shell script with the body.
std::string StandInReader(const QTemporaryDir &dir, const QByteArray &body)
{
    // The script gets the same arguments as the real reader and answers on its standard output.
    // Its name is fixed, so a directory holds one such script at a time.
    const std::string path = TestSupport::WriteFile(dir, "reader", "#!/bin/sh\n" + body + "\n");
    // Without the execute permission the script could not be started, and the tests would see the
    // error for a missing program instead.
    QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::ExeOwner);
    return path;
}

} // namespace

// The tests share no members. Slots ending in _data supply the rows for the slot of the same name.
class TestHdf5File : public QObject
{
    Q_OBJECT

private slots:
    void listsScansInLinkOrder()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath("scans.h5").toStdString();
        WriteBothLayouts(path);
        // Starts with a text so that the final comparison shows ListScans emptying it when nothing
        // was left out.
        std::string leftOut = "unset";
        // Each line reads path, title, points and columns. The first scan counts energy, mon and
        // det; image, kind and short are not columns, and "/1.1/instrument" with its lone counter
        // is not listed.
        QCOMPARE(ScanList(ScanFiles::ListScans(path, &leftOut)),
                 QString("/1.1/measurement|ascan energy 8979 8982|3|3\n"
                         "/entry/data|Cu foil|4|3"));
        QCOMPARE(leftOut, std::string());
    }

    // A host that reaps its children itself (SIGCHLD ignored) takes the reader's status: a whole
    // reply is still read, a reply cut short says that the status was lost.
    void readerWithoutItsStatus()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath("scans.h5").toStdString();
        WriteBothLayouts(path);
        const std::string cutShort = StandInReader(dir, "printf 'L\\0\\0'");
        // While SIGCHLD is ignored the system discards the status of a child that ends, and
        // waiting for it fails. The setting holds for the whole process, including the code under
        // test.
        const auto previous = std::signal(SIGCHLD, SIG_IGN);
        const QString listed = ScanList(ScanFiles::ListScans(path));
        const QString lost = TestSupport::RaisedMessage([&] {
            Hdf5Reader::Run(cutShort, {"list", path}, path);
        });
        // Put back before the comparisons, because a failing QCOMPARE leaves the function at once
        // and would leave the signal ignored for the tests that follow.
        std::signal(SIGCHLD, previous);
        QCOMPARE(listed, QString("/1.1/measurement|ascan energy 8979 8982|3|3\n"
                                 "/entry/data|Cu foil|4|3"));
        QVERIFY2(lost.contains("ging verloren"), qPrintable(lost));
    }

    // Every stored number exactly, whatever its type; units become the descriptions.
    void readsStoredNumbersExactly()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath("scans.h5").toStdString();
        WriteBothLayouts(path);
        const TScan scan = ScanFiles::ReadScan(path, "");
        QCOMPARE(scan.Key, std::string("/1.1/measurement"));
        const TXasData &data = *scan.Data;
        // A column is shown as name=description; mon was written without units, so its description
        // is empty.
        QCOMPARE(ToStringList(data.Columns), QStringList({"energy=eV", "mon=", "det=counts"}));
        QCOMPARE(data.Comments, std::string("ascan energy 8979 8982\r\n"));
        for (size_t r = 0; r < 3; ++r) {
            // The expected numbers are widened from their stored type, float for det and 32-bit
            // integer for mon, and must arrive with the same bits.
            QVERIFY(TestSupport::SameBits(data.Values[r][0], kEnergies[r]));
            QVERIFY(TestSupport::SameBits(data.Values[r][1], kMonitor[r]));
            QVERIFY(TestSupport::SameBits(data.Values[r][2], kCounts32[r]));
        }
    }

    // Axes, then the signal, then the rest; 64-bit integers beyond double precision stay exact.
    void ordersNexusDataAxesFirst()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath("scans.h5").toStdString();
        WriteBothLayouts(path);
        const TScan scan = ScanFiles::ReadScan(path, "/entry/data");
        QCOMPARE(ToStringList(scan.Data->Columns), QStringList({"energy=eV", "mu=", "i0="}));
        // Column 2 is i0, which moved to the end although it was written first. The last digit 3
        // shows that the number did not pass through a double.
        QCOMPARE(Column(scan.Data->Values, 2), QString("9007199254740993 2 3 4"));
        QCOMPARE(ScanFiles::ScanSource(path, "/entry/data"),
                 std::string("Scan: /entry/data\nTitel: Cu foil\nPunkte: 4\nSpalten:\n"
                             "  energy (eV)\n  mu\n  i0\n"));
    }

    // The entry's title and start time travel into the exports (through the reader's reply),
    // a line break in a title or a dataset's name cleaned so that the header keeps its lines.
    void scanMetadataTravelsIntoTheExport()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath("entry.h5").toStdString();
        {
            // The writer lives in a block of its own so that the file is closed before ReadScan
            // opens it.
            TWriter file(path);
            file.Group("/entry");
            file.StringDataset("/entry/title", "Cu foil\nsecond try");
            file.StringDataset("/entry/start_time", "2027-01-05T06:00:00");
            file.Group("/entry/data");
            file.Dataset("/entry/data/energy", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, kEnergies, "eV");
            file.Dataset("/entry/data/i\n0", H5T_IEEE_F32LE, H5T_NATIVE_FLOAT, kCounts32);
        }
        TXasObject xas(path, ScanFiles::ReadScan(path, "/entry/data"));
        const std::vector<TSourceMetadata::Field> &fields = xas.Data().Metadata.Fields;
        QCOMPARE(fields.size(), size_t(2));
        // The metadata keeps the title's line break as stored; replacing it with "?" is left to
        // the export, which the text below checks.
        QCOMPARE(fields[0].Name + "=" + fields[0].Value,
                 std::string("Scan.title=Cu foil\nsecond try"));
        QCOMPARE(fields[1].Name + "=" + fields[1].Value,
                 std::string("Scan.start_time=2027-01-05T06:00:00"));
        xas.Set(&TSpectrumSettings::ZSelected, 2u);
        const std::string text = SpectrumExport::Text(xas, SpectrumExport::Format::Normalised);
        // The expected part begins with a line break and runs over four header lines, so it also
        // proves their order and that a cleaned title or name does not start a line of its own.
        QVERIFY2(text.find("\n# source column 2: i?0\n# Scan.title: Cu foil?second try\n"
                           "# Scan.start_time: 2027-01-05T06:00:00\n# value: (i?0) / (1)\n") !=
                     std::string::npos,
                 text.c_str());
    }

    // A NeXus file of the older style: the signal dataset carries "signal" and "axes".
    void readsRealNexusFile()
    {
        const std::string path = TestSupport::RealData("writer_1_3.h5");
        QCOMPARE(ScanList(ScanFiles::ListScans(path)), QString("/Scan/data||31|2"));
        const TScan scan = ScanFiles::ReadScan(path, "/Scan/data");
        QCOMPARE(ToStringList(scan.Data->Columns),
                 QStringList({"two_theta=degrees", "counts=counts"}));
        // 17.92608 is written as a double because that is the precision expected from the file;
        // the long double literal would have other bits.
        QVERIFY(TestSupport::SameBits(scan.Data->Values[0][0], 17.92608));
        QVERIFY(TestSupport::SameBits(scan.Data->Values[0][1], 1037.0L));
    }

    void readsCompressedData()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath("packed.h5").toStdString();
        std::vector<double> energies(5000);
        for (size_t i = 0; i < energies.size(); ++i)
            energies[i] = 8000.0 + 0.1 * static_cast<double>(i);
        {
            TWriter file(path);
            // Filters work on chunks, so the chunk size has to be set. Shuffle is added before
            // deflate because filters run in the order in which they were added, and regrouped
            // bytes compress better.
            const hid_t create = H5Pcreate(H5P_DATASET_CREATE);
            // 5000 numbers in chunks of 512 make nine full chunks and one with 392, so the last
            // row checked below comes from the partly filled chunk.
            const hsize_t chunk = 512;
            H5Pset_chunk(create, 1, &chunk);
            H5Pset_shuffle(create);
            H5Pset_deflate(create, 6);
            file.Group("/scan");
            file.Dataset("/scan/energy", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, energies, nullptr,
                         create);
            file.Dataset("/scan/i0", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, energies, nullptr, create);
            H5Pclose(create);
        }
        const TScan scan = ScanFiles::ReadScan(path, "/scan");
        QCOMPARE(scan.Data->Values.RowCount(), energies.size());
        QVERIFY(TestSupport::SameBits(scan.Data->Values[4999][1], energies[4999]));
    }

    // What libhdf5 cannot read is left out and named; the rest is offered.
    void unreadablePartsAreNamed_data()
    {
        QTest::addColumn<QString>("damaged");
        QTest::addColumn<bool>("shape");
        QTest::addColumn<QString>("scans");
        QTest::addColumn<QString>("leftOut");
        // The damaged dataset costs the scan one column: det is missing and 2 columns remain,
        // while the other scan is listed as before.
        QTest::newRow("dataset") << "/1.1/measurement/det" << false
                                 << "/1.1/measurement|ascan energy 8979 8982|3|2\n"
                                    "/entry/data|Cu foil|4|3"
                                 << "/1.1/measurement/det";
        // The header itself is still readable here, but its length no longer fits the stored data.
        // The dataset must be named as unreadable and not just be passed over as a counter of
        // another length.
        QTest::newRow("dataset's shape") << "/1.1/measurement/det" << true
                                         << "/1.1/measurement|ascan energy 8979 8982|3|2\n"
                                            "/entry/data|Cu foil|4|3"
                                         << "/1.1/measurement/det";
        // A damaged group takes everything below it along: the scan in "/entry/data" disappears,
        // and the group is named, not its datasets.
        QTest::newRow("group") << "/entry" << false << "/1.1/measurement|ascan energy 8979 8982|3|3"
                               << "/entry";
    }
    void unreadablePartsAreNamed()
    {
        QFETCH(QString, damaged);
        QFETCH(bool, shape);
        QFETCH(QString, scans);
        QFETCH(QString, leftOut);
        QTemporaryDir dir;
        const std::string path = dir.filePath("damaged.h5").toStdString();
        WriteDamaged(path, damaged.toUtf8().constData(), shape);
        const QString file = QString::fromStdString(path);
        std::string warning;
        QCOMPARE(ScanList(ScanFiles::ListScans(path, &warning)), scans);
        QCOMPARE(QString::fromStdString(warning),
                 "Teile der HDF5-Datei " + file + " sind nicht lesbar und fehlen: " + leftOut);
        // Reads the scan under "/1.1" in every row. When the damage lies in "/entry", this scan is
        // complete, so there must be no warning and all three columns.
        const TScan scan = ScanFiles::ReadScan(path, "/1.1/measurement");
        QCOMPARE(QString::fromStdString(scan.Warning),
                 leftOut.startsWith("/1.1/")
                     ? "Teile des Scans /1.1/measurement der HDF5-Datei " + file +
                           " sind nicht lesbar und fehlen: " + leftOut
                     : QString());
        QCOMPARE(scan.Data->Columns.size(), leftOut.startsWith("/1.1/") ? size_t{2} : size_t{3});
        // A project's spectrum would take other columns than were chosen: it is refused.
        if (!scan.Warning.empty())
            QCOMPARE(TestSupport::RaisedMessage([&] { TXasObject(path, "/1.1/measurement"); }),
                     QString::fromStdString(scan.Warning));
    }

    // A dataset compressed with a filter this HDF5 lacks names the filter.
    void missingFilterIsNamed()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath("private.h5").toStdString();
        // Besides number and name the entry says that the filter can both encode and decode; the
        // two optional callbacks are left null.
        const H5Z_class2_t filter = {H5Z_CLASS_T_VERS, kPrivateFilter, 1,       1,
                                     "private",        nullptr,        nullptr, PassThrough};
        H5Zregister(&filter);
        {
            TWriter file(path);
            const hid_t create = H5Pcreate(H5P_DATASET_CREATE);
            const hsize_t chunk = 2;
            H5Pset_chunk(create, 1, &chunk);
            // Mandatory means that libhdf5 may not store a chunk without the filter, so reading
            // cannot do without it either.
            H5Pset_filter(create, kPrivateFilter, H5Z_FLAG_MANDATORY, 0, nullptr);
            file.Group("/scan");
            file.Dataset("/scan/a", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, kEnergies, nullptr, create);
            file.Dataset("/scan/b", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, kEnergies, nullptr, create);
            H5Pclose(create);
        }
        // Follows the block above, so the file using the filter is already closed. The name in the
        // expected message has to come from the file, since the reader does not have the filter.
        H5Zunregister(kPrivateFilter);
        QCOMPARE(TestSupport::RaisedMessage([&] { ScanFiles::ReadScan(path, "/scan"); }),
                 "Die HDF5-Datei " + QString::fromStdString(path) +
                     " braucht den Filter 32100 (private), der hier fehlt");
    }

    // Cut or damaged files give a message naming the file, never a crash.
    void damagedFileIsAnError_data()
    {
        // keep is the number of bytes to retain, with -2 for half the file and -1 for all of it;
        // damageAt is the first byte to overwrite, with -1 for none. Eight bytes are just the HDF5
        // signature.
        QTest::addColumn<int>("keep");
        QTest::addColumn<int>("damageAt");
        QTest::newRow("signature only") << 8 << -1;
        QTest::newRow("cut in the middle") << -2 << -1;
        QTest::newRow("superblock damaged") << -1 << 20;
    }
    void damagedFileIsAnError()
    {
        QFETCH(int, keep);
        QFETCH(int, damageAt);
        QTemporaryDir dir;
        const std::string whole = dir.filePath("whole.h5").toStdString();
        WriteBothLayouts(whole);
        QByteArray bytes = TestSupport::ReadFile(QString::fromStdString(whole));
        if (keep == -2)
            bytes.truncate(bytes.size() / 2);
        else if (keep > 0)
            bytes.truncate(keep);
        // Overwrites 40 bytes, so the row with 20 damages bytes 20 to 59 and leaves the signature
        // in front of them whole.
        if (damageAt >= 0)
            for (int i = damageAt; i < damageAt + 40; ++i)
                bytes[i] = static_cast<char>(0xA5);
        const std::string path = TestSupport::WriteFile(dir, "damaged.h5", bytes);
        const QString message = TestSupport::RaisedMessage([&] {
            // The error may come from the listing or from reading one of the listed scans; either
            // is accepted.
            for (const TScanInfo &scan : ScanFiles::ListScans(path))
                ScanFiles::ReadScan(path, scan.Key);
            // Reached when nothing failed. The message does not contain the path, so the check
            // below fails for a damaged file that was read as if it were good.
            throw EInOutError("read without an error", 0);
        });
        QVERIFY2(message.contains(QString::fromStdString(path)), qPrintable(message));
    }

    // Files on which libhdf5 1.10.8 itself crashes (found by fuzzing): one damaged byte in a
    // string attribute's global heap reference. The reader dies, the test lives on.
    void fileCrashingTheLibraryIsAnError_data()
    {
        // The offsets belong to the exact bytes of layouts.h5 in the fuzzing corpus. If that file
        // is written anew, they have to be found again.
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("value");
        QTest::newRow("heap object read past its end") << 8142 << 0xF2;
        QTest::newRow("heap copied from a wrong address") << 2212 << 0x18;
    }
    void fileCrashingTheLibraryIsAnError()
    {
#if defined(__SANITIZE_THREAD__)
        // There libhdf5 spends over a minute in the damaged heap before it dies; no thread of
        // ours is involved, and the other builds run this test.
        QSKIP("slow under ThreadSanitizer");
#endif
        QFETCH(int, offset);
        QFETCH(int, value);
        QTemporaryDir dir;
        QByteArray bytes = TestSupport::ReadFile(ONDULIS_SOURCE_DIR "/fuzz/corpus/hdf5/layouts.h5");
        QVERIFY(bytes.size() > offset);
        bytes[offset] = static_cast<char>(value);
        const std::string path = TestSupport::WriteFile(dir, "crashing.h5", bytes);
        // Bounded as the program bounds it, should the library loop here instead of dying.
        QVERIFY(!ChildProcess::Run(Hdf5ReaderLookup::ReaderPath(),
                                   {"--cpu-seconds=20", "list", path}, {})
                     .ExitedCleanly());
        // The same file through the program's own route: the reader's death must come back as an
        // ordinary error message.
        QCOMPARE(TestSupport::RaisedMessage([&] { ScanFiles::ListScans(path); }),
                 DamagedMessage(path));
    }

    // Whatever way the reader ends without a whole reply, the file is reported as damaged.
    void readerEndingBadlyIsAnError_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("killed") << QByteArray("kill -KILL $$");
        // Begins a reply before it dies, so output that has already arrived must not count as an
        // answer.
        QTest::newRow("segmentation fault") << QByteArray("printf L; kill -SEGV $$");
        QTest::newRow("CPU time used up") << QByteArray("kill -XCPU $$");
        // The reply looks finished, but the exit status is not 0, and the status decides.
        QTest::newRow("exit status") << QByteArray("printf Z; exit 3");
        QTest::newRow("no reply") << QByteArray("exit 0");
        QTest::newRow("nonsense") << QByteArray("printf 'Scan 1.1'");
        // Writes a reply and then cuts its own output back to three bytes, so the program finds
        // less than was written although the script ends with status 0.
        QTest::newRow("truncates its reply")
            << QByteArray("printf 'L\\0\\0\\0\\0\\0\\0\\0\\0Z'; truncate -s 3 /dev/fd/1");
        // Status 127 is also what the loader gives when a library is missing, but the text is not
        // the loader's, so the message must not speak of a missing library; compare
        // missingLibraryIsNamed.
        QTest::newRow("exit status 127 without the loader")
            << QByteArray("echo 'not found' >&2; exit 127");
    }
    void readerEndingBadlyIsAnError()
    {
        QFETCH(QByteArray, body);
        QTemporaryDir dir;
        const std::string path = dir.filePath("scans.h5").toStdString();
        WriteBothLayouts(path);
        const std::string reader = StandInReader(dir, body);
        QCOMPARE(TestSupport::RaisedMessage([&] {
                     Hdf5Reader::Run(reader, {"list", path}, path);
                 }),
                 DamagedMessage(path));
    }

    // The reader is told its CPU limit: 20 s and 1 s per 10 MB, and no more output than the
    // machine's memory.
    void readerIsGivenItsLimits_data()
    {
        QTest::addColumn<qint64>("fileBytes");
        QTest::addColumn<QByteArray>("cpuLimit");
        QTest::newRow("small file") << qint64(12000) << QByteArray("--cpu-seconds=20");
        // 25,000,000 bytes hold two whole steps of 10 MB, so the limit is 20 + 2 = 22 seconds; the
        // remaining half step does not count.
        QTest::newRow("25 MB") << qint64(25'000'000) << QByteArray("--cpu-seconds=22");
    }
    void readerIsGivenItsLimits()
    {
        QFETCH(qint64, fileBytes);
        QFETCH(QByteArray, cpuLimit);
        QTemporaryDir dir;
        QFile file(dir.filePath("big.h5"));
        // Resizing gives the file its length without writing content. The script does not open it,
        // so the size is all that matters.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(fileBytes));
        file.close();
        // The script notes its arguments in a file beside itself and then prints a reply that Run
        // accepts, so the call returns without an error.
        const std::string reader = StandInReader(dir, "echo \"$@\" > \"$0.arguments\"; printf Z");
        const std::string path = file.fileName().toStdString();
        Hdf5Reader::Run(reader, {"list", path}, path);
        const QList<QByteArray> arguments =
            TestSupport::ReadFile(QString::fromStdString(reader + ".arguments"))
                .trimmed()
                .split(' ');
        QCOMPARE(arguments.front(), cpuLimit);
        QVERIFY(arguments.contains("--output-bytes=" +
                                   QByteArray::number(qulonglong(PhysicalMemory::Bytes()))));
        // The options come first and the command with its path last, the order in which the reader
        // expects them.
        QCOMPARE(arguments.mid(arguments.size() - 2), QList<QByteArray>({"list", path.c_str()}));
    }

    // The reader sets its limits itself before it opens the file, and ends when one cannot be
    // set.
    void readerKeepsItsOwnLimits_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("exitStatus");
        // A limit of 40 bytes is smaller than the reply, so the system ends the reader with
        // SIGXFSZ. An exit status of -1 goes with an end by signal, and signal 0 with an ordinary
        // exit.
        QTest::newRow("output limit") << "--output-bytes=40" << int(SIGXFSZ) << -1;
        // The trailing "s" makes the number invalid. The reader must refuse it with status 125 and
        // not run on with the part it understood.
        QTest::newRow("malformed limit") << "--cpu-seconds=20s" << 0 << 125;
    }
    void readerKeepsItsOwnLimits()
    {
        QFETCH(QString, option);
        QFETCH(int, signal);
        QFETCH(int, exitStatus);
        QTemporaryDir dir;
        const std::string path = dir.filePath("scans.h5").toStdString();
        WriteBothLayouts(path);
        // Starts the real reader directly, since Hdf5Reader::Run would turn signal and status into
        // a message.
        const ChildProcess::TResult result =
            ChildProcess::Run(Hdf5ReaderLookup::ReaderPath(),
                              {option.toStdString(), "read", path, "/1.1/measurement"}, {});
        QCOMPARE(result.Signal(), signal);
        QCOMPARE(result.ExitStatus(), exitStatus);
    }

    // A reply larger than the program takes is too little memory: the reader is stopped at it.
    void replyOverTheCapIsTooLittleMemory()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath("scans.h5").toStdString();
        WriteBothLayouts(path);
        // Sends far more than 40 bytes and then sleeps, so the program has to stop the reader when
        // the limit is passed instead of waiting for it to end.
        const std::string reader = StandInReader(dir, "head -c 100000 /dev/zero; sleep 30");
        PhysicalMemory::PretendBytes(40);
        const QString message = TestSupport::RaisedMessage([&] {
            Hdf5Reader::Run(reader, {"read", path, "/1.1/measurement"}, path);
        });
        // Reset before the comparison, which leaves the function when it fails and would carry the
        // pretended 40 bytes into later tests.
        PhysicalMemory::PretendBytes(0);
        QCOMPARE(message, QString::fromStdString(EOutOfMemory().what()));
    }

    // libhdf5 missing stops the reader in the loader, which names the library; that is said,
    // as is a missing reader.
    void missingLibraryIsNamed()
    {
        QTemporaryDir dir;
        // Imitates the loader's message, which begins with the program's path, together with its
        // exit status 127. Both are needed for the case to be recognised.
        const std::string reader = StandInReader(
            dir, "echo \"$0: error while loading shared libraries: libhdf5_serial.so.103: cannot "
                 "open shared object file: No such file or directory\" >&2; exit 127");
        const QString message = TestSupport::RaisedMessage([&] {
            Hdf5Reader::Run(reader, {"list", "a.h5"}, "a.h5");
        });
        // The program's path and the loader's introduction are dropped; the message keeps the part
        // from the library's name onward.
        QVERIFY2(message.startsWith("Die HDF5-Bibliothek ") &&
                     message.endsWith(" fehlt: libhdf5_serial.so.103: cannot open shared object "
                                      "file: No such file or directory"),
                 qPrintable(message));
    }

    void missingReaderIsNamed()
    {
        QTemporaryDir dir;
        // Just a path in the empty directory; nothing is written there, so starting it must fail.
        const QString reader = dir.filePath("ondulis-hdf5-reader");
        QCOMPARE(TestSupport::RaisedMessage([&] {
                     Hdf5Reader::Run(reader.toStdString(), {"list", "a.h5"}, "a.h5");
                 }),
                 "Das HDF5-Leseprogramm " + reader +
                     " kann nicht gestartet werden. Datei nicht gefunden");
        const QByteArray named = qgetenv(Hdf5ReaderLookup::PathVariable);
        // The variable points the lookup to the missing program. The listing of a good file then
        // fails with the same message, which shows that ScanFiles finds its reader through this
        // lookup.
        qputenv(Hdf5ReaderLookup::PathVariable, reader.toUtf8());
        QCOMPARE(TestSupport::RaisedMessage(
                     [&] { ScanFiles::ListScans(TestSupport::RealData("writer_1_3.h5")); }),
                 "Das HDF5-Leseprogramm " + reader +
                     " kann nicht gestartet werden. Datei nicht gefunden");
        qputenv(Hdf5ReaderLookup::PathVariable, named);
    }
};

QTEST_GUILESS_MAIN(TestHdf5File)
#include "tst_hdf5file.moc"
