/*
 * Checks Hdf5Stream::Decode against byte replies built in memory, so neither an HDF5 file nor the
 * reader program is needed. TReplyBytes appends tagged records to one buffer, and the helper
 * functions stack these into a scan list, a table head and a whole reply. The tests pass such
 * buffers through the local Decode wrapper and look either at the decoded structure or at the
 * exception raised. A reply counts as complete only when it ends with the tag 'Z', and both the
 * cut and the malformed cases lean on that rule.
 */
#include "model/Hdf5Stream.h"
#include "model/TXasData.h"
#include "platform/Exceptions.h"

#include "TableSupport.h"
#include "TestSupport.h"

#include <QTest>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

using TableSupport::ToStringList;

// A reply of the reader program, put together field by field.
class TReplyBytes
{
public:
    // The appending methods return a reference so that calls chain. On a temporary, that reference
    // dies with the statement, so helpers return the builder by value, which copies it in time.
    TReplyBytes &Tag(char tag)
    {
        m_bytes.append(tag);
        return *this;
    }
    // Appends the number's memory as it stands, in the host's byte order. The type of the argument
    // sets the field width, so narrower fields must name it: Number<std::uint8_t>(1) adds one
    // byte, while a plain Number(1) would add the four of an int.
    template <typename Value> TReplyBytes &Number(Value number)
    {
        m_bytes.append(reinterpret_cast<const char *>(&number), sizeof number);
        return *this;
    }
    TReplyBytes &Count(std::uint64_t count) { return Number(count); }
    // A table cell: the number's ten bytes.
    TReplyBytes &Cell(long double number)
    {
        // sizeof would be wrong here: a long double usually takes up more memory than its ten
        // value bytes, and the padding would shift every later field.
        m_bytes.append(reinterpret_cast<const char *>(&number), TValueTable::CellBytes);
        return *this;
    }
    // A text is its 64-bit length followed by the characters, without a terminating zero: "ascan"
    // takes 8 + 5 = 13 bytes.
    TReplyBytes &Text(const QByteArray &text)
    {
        Count(static_cast<std::uint64_t>(text.size()));
        m_bytes.append(text);
        return *this;
    }
    QByteArray Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

const std::vector<long double> kCells = {8979.25L, 0.1L, 8980.5L, -3.5e-4000L, 8981.125L, 7.0L};

TReplyBytes ListOfOneScan()
{
    return TReplyBytes().Tag('L').Count(1).Text("/1.1/measurement").Text("ascan").Count(3).Count(2);
}

// A table of two columns and three rows, without its cells.
TReplyBytes TableHead(std::uint64_t rows = 3)
{
    return ListOfOneScan()
        .Tag('T')
        .Text("/1.1/measurement")
        .Text("ascan\r\n")
        .Count(2)
        .Text("energy=eV")
        .Text("mu=")
        .Count(rows);
}

QByteArray WholeReply()
{
    // The record 'M' names no table; its content is expected in the table that came before it, so
    // it has to follow 'T' and its cells.
    TReplyBytes reply = TableHead();
    for (const long double cell : kCells)
        reply.Cell(cell);
    // The parts the reader could not read come first.
    return TReplyBytes().Tag('U').Count(2).Text("/2.1").Text("/1.1/measurement/det").Bytes() +
           reply.Tag('M')
               .Count(1)
               .Text("Scan.title")
               .Text("ascan")
               .Count(1)
               .Text("a comment")
               .Count(0)
               .Tag('D')
               .Text("Scan: /1.1/measurement")
               .Tag('Z')
               .Bytes();
}

Hdf5Stream::TReply Decode(const QByteArray &bytes)
{
    // The view only borrows the buffer. In decodesWholeReply that buffer is a temporary, gone
    // before the result is examined, so the result must own its data.
    return Hdf5Stream::Decode(std::string_view(bytes.constData(), bytes.size()), "scans.h5");
}

// The file name in this text is the one the Decode wrapper passes; change both together.
const QString kDamaged = "Die HDF5-Datei scans.h5 ist beschädigt oder unvollständig";

} // namespace

class TestHdf5Stream : public QObject
{
    Q_OBJECT

private slots:
    void decodesWholeReply()
    {
        const Hdf5Stream::TReply reply = Decode(WholeReply());
        QCOMPARE(reply.Scans.size(), size_t{1});
        QCOMPARE(reply.Scans[0].Key, std::string("/1.1/measurement"));
        QCOMPARE(reply.Scans[0].Title, std::string("ascan"));
        QCOMPARE(reply.Scans[0].Points, size_t{3});
        QCOMPARE(reply.Scans[0].Columns, size_t{2});
        QCOMPARE(reply.Tables.size(), size_t{1});
        const TXasData &data = *reply.Tables[0].Data;
        QCOMPARE(reply.Tables[0].Key, std::string("/1.1/measurement"));
        QCOMPARE(data.Comments, std::string("ascan\r\n"));
        QCOMPARE(ToStringList(data.Columns), QStringList({"energy=eV", "mu="}));
        QCOMPARE(data.Values.RowCount(), size_t{3});
        // Cell k belongs to row k / 2 and column k % 2: k = 3 is row 1, column 1, the value
        // -3.5e-4000. Comparing bits shows up even a rounding error.
        for (size_t k = 0; k < kCells.size(); ++k)
            QVERIFY(TestSupport::SameBits(data.Values[k / 2][k % 2], kCells[k]));
        QCOMPARE(data.Metadata.Fields.size(), size_t{1});
        QCOMPARE(data.Metadata.Fields[0].Name + ": " + data.Metadata.Fields[0].Value,
                 std::string("Scan.title: ascan"));
        QCOMPARE(data.Metadata.Comments, std::vector<std::string>{"a comment"});
        QCOMPARE(reply.Description, std::string("Scan: /1.1/measurement"));
        QCOMPARE(ToStringList(reply.Unreadable), QStringList({"/2.1", "/1.1/measurement/det"}));
    }

    // Every cut of a reply, wherever the reader died, is a damaged file.
    void cutReplyIsDamaged()
    {
        const QByteArray whole = WholeReply();
        // The loop stops short of the full length, which would decode. The last cut drops just the
        // closing 'Z'.
        for (qsizetype length = 0; length < whole.size(); ++length)
            QCOMPARE(TestSupport::RaisedMessage([&] { Decode(whole.left(length)); }), kDamaged);
    }

    // Counts are held against the bytes that arrived, before anything is allocated.
    void malformedReplyIsDamaged_data()
    {
        const std::uint64_t huge = std::uint64_t{1} << 62;
        const std::uint64_t all = std::numeric_limits<std::uint64_t>::max();
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("unknown record") << TReplyBytes().Tag('X').Tag('Z').Bytes();
        QTest::newRow("bytes after the end") << TReplyBytes().Tag('Z').Tag('Z').Bytes();
        // Byte 0 is the tag 'L', so bytes 1 to 8 hold the scan count.
        QTest::newRow("scan count beyond the bytes")
            << ListOfOneScan().Bytes().replace(1, 8, TReplyBytes().Count(huge).Bytes());
        QTest::newRow("unreadable count beyond the bytes")
            << TReplyBytes().Tag('U').Count(huge).Text("/2.1").Tag('Z').Bytes();
        // Adding this length to a read position wraps round to one less than the position, so a
        // check on the sum would let it through.
        QTest::newRow("text longer than the bytes")
            << TReplyBytes().Tag('D').Count(all).Text("x").Tag('Z').Bytes();
        // Two columns of ten bytes make 20 bytes a row, and 2^62 * 20 is a multiple of 2^64: an
        // unchecked 64-bit product would come out as 0 and seem to fit.
        QTest::newRow("rows beyond the bytes") << TableHead(huge).Tag('Z').Bytes();
        QTest::newRow("rows times cells beyond a size") << TableHead(all / 2).Tag('Z').Bytes();
        QTest::newRow("metadata before any table")
            << TReplyBytes().Tag('M').Count(0).Count(0).Count(0).Tag('Z').Bytes();
        // With zero rows the table is complete without cells, so 'M' is read as the next record.
        QTest::newRow("metadata fields beyond the bytes")
            << TableHead(0).Tag('M').Count(huge).Tag('Z').Bytes();
        QTest::newRow("column count beyond the bytes")
            << TReplyBytes().Tag('T').Text("/s").Text("").Count(huge).Count(0).Tag('Z').Bytes();
        // Without columns the cells need no bytes whatever the row count, so comparing sizes
        // cannot reject this one.
        QTest::newRow("rows without columns")
            << TReplyBytes().Tag('T').Text("/s").Text("").Count(0).Count(1).Tag('Z').Bytes();
        // The error record itself is whole, yet its message "m" must not surface while the closing
        // tag is absent.
        QTest::newRow("error without its end") << TReplyBytes()
                                                      .Tag('E')
                                                      .Number<std::uint8_t>(1)
                                                      .Number<std::int32_t>(5)
                                                      .Text("m")
                                                      .Text("")
                                                      .Bytes();
        QTest::newRow("error of an unknown kind") << TReplyBytes()
                                                         .Tag('E')
                                                         .Number<std::uint8_t>(9)
                                                         .Number<std::int32_t>(5)
                                                         .Text("m")
                                                         .Text("")
                                                         .Tag('Z')
                                                         .Bytes();
    }
    void malformedReplyIsDamaged()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(TestSupport::RaisedMessage([&] { Decode(bytes); }), kDamaged);
    }

    // The reader's error comes back as the same class with the same text.
    void carriedErrorIsRaisedAgain()
    {
        // An error record holds a one-byte kind, a 32-bit code, the message and the place. The
        // scan list before it does not keep the error from being raised.
        const QByteArray inOut = ListOfOneScan()
                                     .Tag('E')
                                     .Number<std::uint8_t>(1)
                                     .Number<std::int32_t>(5)
                                     .Text("Die HDF5-Datei a.h5 braucht den Filter 32100")
                                     .Text("a.h5")
                                     .Tag('Z')
                                     .Bytes();
        try {
            Decode(inOut);
            QFAIL("no error");
        } catch (const EInOutError &error) {
            QCOMPARE(error.what(), "Die HDF5-Datei a.h5 braucht den Filter 32100");
            QCOMPARE(error.code, 5);
            QCOMPARE(error.Where, std::string("a.h5"));
        }
        const QByteArray general = TReplyBytes()
                                       .Tag('E')
                                       .Number<std::uint8_t>(0)
                                       .Number<std::int32_t>(0)
                                       .Text("Der Scan /x fehlt in der Datei a.h5")
                                       .Text("")
                                       .Tag('Z')
                                       .Bytes();
        QCOMPARE(TestSupport::RaisedMessage([&] { Decode(general); }),
                 "Der Scan /x fehlt in der Datei a.h5");
        // Kind 2 travels without a text, so the exception class is all there is to check.
        const QByteArray memory = TReplyBytes()
                                      .Tag('E')
                                      .Number<std::uint8_t>(2)
                                      .Number<std::int32_t>(0)
                                      .Text("")
                                      .Text("")
                                      .Tag('Z')
                                      .Bytes();
        QVERIFY_THROWS_EXCEPTION(EOutOfMemory, Decode(memory));
    }
};

// No display is needed to run this. The class with Q_OBJECT is defined in a .cpp, so the moc
// output has to be included below it.
QTEST_GUILESS_MAIN(TestHdf5Stream)
#include "tst_hdf5stream.moc"
