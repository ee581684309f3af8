/*
 * Compresses generated rows with ZlibStrips::Compress and inflates the result with zlib itself,
 * which must give back the rows joined in order. PatternRow serves both as the row source for
 * Compress and as the builder of the expected bytes, so the two sides can't drift apart.
 */
#include "platform/ZlibStrips.h"

#include <QTest>

#include <zlib.h>

#include <string>
#include <vector>

namespace {

// Row r: bytes that repeat within the row and change from row to row, as a plot's rows do.
void PatternRow(std::size_t r, unsigned char *out, std::size_t rowBytes)
{
    // Runs of 37 bytes, one in five of them set to r % 251. For row 1 the run at i / 37 = 3 is
    // set, since 3 + 7 = 10, so bytes 111 to 147 are 1; row 0 is all zeros.
    for (std::size_t i = 0; i < rowBytes; ++i)
        out[i] = static_cast<unsigned char>((i / 37 + r * 7) % 5 == 0 ? r % 251 : 0);
}

std::string Inflated(const std::string &stream, std::size_t size)
{
    // The spare byte reveals a stream that is one byte too long, and gives uncompress a buffer
    // even when size is 0.
    std::string out(size + 1, '\0');
    uLongf length = static_cast<uLongf>(out.size());
    if (uncompress(reinterpret_cast<Bytef *>(out.data()), &length,
                   reinterpret_cast<const Bytef *>(stream.data()),
                   static_cast<uLong>(stream.size())) != Z_OK)
        return "not a zlib stream";
    out.resize(length);
    return out;
}

} // namespace

class TestZlibStrips : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
};

// However the rows fall into strips, the stream inflates to the rows one after the other, and its
// checksum holds (uncompress checks it).
void TestZlibStrips::roundTrip_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("rowBytes");
    QTest::newRow("no rows") << 0 << 100;
    QTest::newRow("one short row") << 1 << 3;
    QTest::newRow("one strip") << 20 << 1000;
    QTest::newRow("a picture's rows, several strips") << 2000 << 1501;
    QTest::newRow("rows longer than a strip") << 5 << 300000;
}

void TestZlibStrips::roundTrip()
{
    QFETCH(int, rows);
    QFETCH(int, rowBytes);
    const std::size_t bytes = static_cast<std::size_t>(rowBytes);
    std::string expected;
    std::vector<unsigned char> row(bytes);
    for (int r = 0; r < rows; ++r) {
        PatternRow(static_cast<std::size_t>(r), row.data(), bytes);
        expected.append(reinterpret_cast<const char *>(row.data()), bytes);
    }
    const std::optional<std::string> stream = ZlibStrips::Compress(
        static_cast<std::size_t>(rows), bytes, 6,
        [bytes](std::size_t r, unsigned char *out) { PatternRow(r, out, bytes); });
    // Must come before the stream is dereferenced below.
    QVERIFY(stream);
    QVERIFY(Inflated(*stream, expected.size()) == expected);
    // The same rows must give the same bytes again.
    QCOMPARE(ZlibStrips::Compress(
                 static_cast<std::size_t>(rows), bytes, 6,
                 [bytes](std::size_t r, unsigned char *out) { PatternRow(r, out, bytes); }),
             stream);
}

QTEST_GUILESS_MAIN(TestZlibStrips)
#include "tst_zlibstrips.moc"
