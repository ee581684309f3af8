/*
 * Turns the bytes of a reply into scans, tables and texts, or into the error the reader reported.
 * Decode lays a cursor over the bytes, and ReadReply takes one tagged record after another and
 * reads its fields in the order they were sent, so the order of the reads here is the format
 * itself. Every read ends in TCursor::Bytes, which throws TMalformed when too little is left.
 * Decode alone turns that into the message for the file, while errors carried by the reply pass
 * through it unchanged.
 */
#include "Hdf5Stream.h"

#include "platform/ParallelTasks.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// Thrown where a reply breaks the format. It carries nothing, since the functions that throw it do
// not know the file name.
struct TMalformed
{
};

// The bytes of a reply, read from the front; running past their end is malformed.
class TCursor
{
public:
    explicit TCursor(std::string_view bytes) : m_rest(bytes) {}

    bool AtEnd() const { return m_rest.empty(); }

    // The view points into the stream and copies nothing, so it is valid only while the stream's
    // bytes live.
    std::string_view Bytes(std::uint64_t count)
    {
        if (count > m_rest.size())
            throw TMalformed();
        const std::string_view bytes = m_rest.substr(0, count);
        m_rest.remove_prefix(count);
        return bytes;
    }

    template <typename Number> Number Read()
    {
        Number number;
        // Numbers follow texts of any length and may lie unaligned, so they are copied out rather
        // than read in place.
        std::memcpy(&number, Bytes(sizeof number).data(), sizeof number);
        return number;
    }

    // Bytes checks the length before the string is made, so a false length allocates nothing.
    std::string Text() { return std::string(Bytes(Read<std::uint64_t>())); }

    // A count of items of at least itemBytes each, never more than the rest can hold.
    std::size_t Count(std::size_t itemBytes)
    {
        const std::uint64_t count = Read<std::uint64_t>();
        // Dividing avoids a product that could overflow. With 100 bytes left and items of at least
        // 32, a count of 3 passes and 4 is malformed. Callers size their vectors by the result, so
        // this also bounds their memory.
        if (count > m_rest.size() / itemBytes)
            throw TMalformed();
        return count;
    }

private:
    std::string_view m_rest;
};

constexpr std::size_t kTextBytes = sizeof(std::uint64_t);
// The smallest scan: two empty texts, which are a count each, and two numbers, 32 bytes in all.
constexpr std::size_t kScanBytes = 2 * kTextBytes + 2 * sizeof(std::uint64_t);

std::vector<TScanInfo> ReadScanList(TCursor &cursor)
{
    std::vector<TScanInfo> scans(cursor.Count(kScanBytes));
    for (TScanInfo &scan : scans) {
        scan.Key = cursor.Text();
        scan.Title = cursor.Text();
        scan.Points = cursor.Read<std::uint64_t>();
        scan.Columns = cursor.Read<std::uint64_t>();
    }
    return scans;
}

// The cells arrive as the table holds them, row after row.
void ReadValues(TCursor &cursor, TValueTable &values)
{
    const std::uint64_t rows = cursor.Read<std::uint64_t>();
    const std::size_t rowBytes = values.RowBytes();
    // Rows of zero bytes would let any row count pass the check against the bytes, so only a count
    // of 0 is accepted then. Otherwise the division makes sure that rows * rowBytes below cannot
    // overflow.
    if (rowBytes == 0 ? rows != 0 : rows > SIZE_MAX / rowBytes)
        throw TMalformed();
    if (rows == 0)
        return;
    const std::string_view cells = cursor.Bytes(rows * rowBytes);
    // Reserved only after Bytes has shown that all the cells arrived.
    values.Reserve(rows);
    // On every core: the copy is the table's first writing, which takes its pages from the system.
    // Each stretch's order is judged while its rows are in the cache.
    unsigned char *const table = values.ReservedCellData();
    const std::size_t parts = ParallelTasks::StretchCount(rows);
    std::vector<std::optional<TValueTable::StretchOrder>> orders(parts);
    ParallelTasks::Run(
        parts,
        [&](std::size_t k) {
            // Neighbouring stretches share a bound, so each row is copied exactly once: 10 rows in
            // 4 parts give 0–2, 2–5, 5–7 and 7–10, the end not included.
            const std::size_t first = rows * k / parts;
            const std::size_t last = rows * (k + 1) / parts;
            std::memcpy(table + first * rowBytes, cells.data() + first * rowBytes,
                        (last - first) * rowBytes);
            // Each task writes only its own entry and its own rows, so no lock is needed.
            orders[k] = values.OrderOf(first, last);
        },
        rows);
    values.TakeReservedRows(rows, orders);
}

std::vector<std::string> ReadTexts(TCursor &cursor)
{
    std::vector<std::string> texts(cursor.Count(kTextBytes));
    for (std::string &text : texts)
        text = cursor.Text();
    return texts;
}

// The column names must be read before the cells, because their number sets the width of the table
// and with it the bytes of a row.
TScan ReadTable(TCursor &cursor)
{
    TScan scan{std::make_unique<TXasData>(), cursor.Text()};
    TXasData &data = *scan.Data;
    data.Comments = cursor.Text();
    data.Columns = ReadTexts(cursor);
    data.Values = TValueTable(data.Columns.size());
    ReadValues(cursor, data.Values);
    return scan;
}

TSourceMetadata ReadMetadata(TCursor &cursor)
{
    TSourceMetadata metadata;
    metadata.Fields.resize(cursor.Count(2 * kTextBytes));
    for (TSourceMetadata::Field &field : metadata.Fields) {
        field.Name = cursor.Text();
        field.Value = cursor.Text();
    }
    metadata.Comments = ReadTexts(cursor);
    metadata.Programs = ReadTexts(cursor);
    return metadata;
}

// Reads the whole record and the End after it before raising anything, so an error record that was
// cut short counts as a malformed reply. The kind is cast unchecked; a value outside the
// enumeration matches no case and reaches the throw at the end.
[[noreturn]] void RaiseError(TCursor &cursor)
{
    const auto kind = static_cast<Hdf5Stream::ErrorKind>(cursor.Read<std::uint8_t>());
    const std::int32_t code = cursor.Read<std::int32_t>();
    const std::string message = cursor.Text();
    const std::string where = cursor.Text();
    if (cursor.Read<char>() != Hdf5Stream::End || !cursor.AtEnd())
        throw TMalformed();
    switch (kind) {
    case Hdf5Stream::ErrorKind::InOut:
        throw EInOutError(message, code, where);
    case Hdf5Stream::ErrorKind::OutOfMemory:
        throw EOutOfMemory();
    case Hdf5Stream::ErrorKind::General: {
        EOndulisError error(message);
        error.Where = where;
        throw error;
    }
    }
    throw TMalformed();
}

// Leaves the loop only by the End record or by an exception. Tables add up in the order they
// arrive, whereas a repeated scan list, description or list of unreadable parts replaces the one
// before.
Hdf5Stream::TReply ReadReply(TCursor &cursor)
{
    Hdf5Stream::TReply reply;
    for (;;)
        switch (cursor.Read<char>()) {
        case Hdf5Stream::ScanList:
            reply.Scans = ReadScanList(cursor);
            break;
        case Hdf5Stream::Table:
            reply.Tables.push_back(ReadTable(cursor));
            break;
        case Hdf5Stream::Metadata:
            // Metadata goes to the table read last, so one must have come before it.
            if (reply.Tables.empty())
                throw TMalformed();
            reply.Tables.back().Data->Metadata = ReadMetadata(cursor);
            break;
        case Hdf5Stream::Description:
            reply.Description = cursor.Text();
            break;
        case Hdf5Stream::Unreadable:
            reply.Unreadable.resize(cursor.Count(kTextBytes));
            for (std::string &path : reply.Unreadable)
                path = cursor.Text();
            break;
        case Hdf5Stream::Error:
            RaiseError(cursor);
        case Hdf5Stream::End:
            // Bytes after End mean that the reply is not what the reader's format allows.
            if (!cursor.AtEnd())
                throw TMalformed();
            return reply;
        default:
            throw TMalformed();
        }
}

} // namespace

namespace Hdf5Stream {

TReply Decode(std::string_view stream, const std::string &fileName)
{
    TCursor cursor(stream);
    try {
        return ReadReply(cursor);
    } catch (const TMalformed &) {
        throw DamagedFile(fileName);
    }
}

EInOutError DamagedFile(const std::string &fileName)
{
    return EInOutError("Die HDF5-Datei " + fileName + " ist beschädigt oder unvollständig", EIO);
}

} // namespace Hdf5Stream
