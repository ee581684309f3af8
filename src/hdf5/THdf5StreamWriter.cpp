/*
 * Serialises a reply as a run of records, each a one-byte tag followed by fields in a fixed order
 * with no separators, so whatever reads it must take the same fields in the same order. Numbers go
 * out as their bytes in memory, and lists and texts are preceded by a 64-bit count. The record
 * methods all pass through Put, which gathers bytes in m_pending and writes to the descriptor when
 * they would exceed the limit. End must come last, since no destructor here writes what is still
 * gathered.
 */
#include "THdf5StreamWriter.h"

#include "model/Hdf5Stream.h"
#include "model/TXasData.h"

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <unistd.h>

namespace {

// Records smaller than this are gathered; larger blocks go out at once.
constexpr std::size_t kGatherBytes = std::size_t{1} << 16;

} // namespace

void THdf5StreamWriter::ScanList(const std::vector<TScanInfo> &scans)
{
    PutTag(Hdf5Stream::ScanList);
    PutNumber<std::uint64_t>(scans.size());
    for (const TScanInfo &scan : scans) {
        PutText(scan.Key);
        PutText(scan.Title);
        PutNumber<std::uint64_t>(scan.Points);
        PutNumber<std::uint64_t>(scan.Columns);
    }
}

void THdf5StreamWriter::Table(const TScan &scan)
{
    const TXasData &data = *scan.Data;
    PutTag(Hdf5Stream::Table);
    PutText(scan.Key);
    PutText(data.Comments);
    PutNumber<std::uint64_t>(data.Columns.size());
    for (const std::string &column : data.Columns)
        PutText(column);
    const TValueTable &values = data.Values;
    PutNumber<std::uint64_t>(values.RowCount());
    // With no rows the row count of 0 is the table's last field and no cell bytes follow.
    if (values.RowCount() > 0)
        Put(values.CellData(), values.RowCount() * values.RowBytes());
    if (!data.Metadata.Empty())
        Metadata(data.Metadata);
}

void THdf5StreamWriter::Metadata(const TSourceMetadata &metadata)
{
    PutTag(Hdf5Stream::Metadata);
    PutNumber<std::uint64_t>(metadata.Fields.size());
    for (const TSourceMetadata::Field &field : metadata.Fields) {
        PutText(field.Name);
        PutText(field.Value);
    }
    PutTexts(metadata.Comments);
    PutTexts(metadata.Programs);
}

void THdf5StreamWriter::PutTexts(const std::vector<std::string> &texts)
{
    PutNumber<std::uint64_t>(texts.size());
    for (const std::string &text : texts)
        PutText(text);
}

void THdf5StreamWriter::Description(const std::string &text)
{
    PutTag(Hdf5Stream::Description);
    PutText(text);
}

void THdf5StreamWriter::Unreadable(const std::vector<std::string> &paths)
{
    PutTag(Hdf5Stream::Unreadable);
    PutNumber<std::uint64_t>(paths.size());
    for (const std::string &path : paths)
        PutText(path);
}

void THdf5StreamWriter::Error(const EOndulisError &error)
{
    Hdf5Stream::ErrorKind kind = Hdf5Stream::ErrorKind::General;
    std::int32_t code = 0;
    if (const auto *inOut = dynamic_cast<const EInOutError *>(&error)) {
        kind = Hdf5Stream::ErrorKind::InOut;
        code = inOut->code;
    } else if (dynamic_cast<const EOutOfMemory *>(&error)) {
        kind = Hdf5Stream::ErrorKind::OutOfMemory;
    }
    PutTag(Hdf5Stream::Error);
    // The kind takes one byte and the code four, as their types decide; the code is sent for every
    // kind, 0 unless InOut, so the layout never varies.
    PutNumber(static_cast<std::uint8_t>(kind));
    PutNumber(code);
    PutText(error.what());
    PutText(error.Where);
}

void THdf5StreamWriter::End()
{
    PutTag(Hdf5Stream::End);
    Flush();
}

// Gathered bytes go out before a block that would overflow the limit, which keeps the stream in
// order: with 65,530 pending, a 10-byte record flushes first and is then gathered alone, while a
// 100,000-byte block flushes and bypasses m_pending.
void THdf5StreamWriter::Put(const void *bytes, std::size_t count)
{
    if (m_pending.size() + count > kGatherBytes)
        Flush();
    if (count <= kGatherBytes)
        m_pending.append(static_cast<const char *>(bytes), count);
    else
        WriteOut(static_cast<const char *>(bytes), count);
}

void THdf5StreamWriter::PutTag(char tag)
{
    Put(&tag, 1);
}

void THdf5StreamWriter::PutText(const std::string &text)
{
    // The length goes first, so a text may be empty or hold zero bytes; "eV" takes 8 + 2 bytes.
    PutNumber<std::uint64_t>(text.size());
    Put(text.data(), text.size());
}

void THdf5StreamWriter::Flush()
{
    WriteOut(m_pending.data(), m_pending.size());
    m_pending.clear();
}

void THdf5StreamWriter::WriteOut(const char *bytes, std::size_t count)
{
    // A write may accept only part of the block, so the loop advances by what was taken; a count
    // of 0 writes nothing.
    while (count > 0) {
        const ssize_t written = ::write(m_fd, bytes, count);
        // A signal interrupted the call before any byte was taken, so the same range is tried
        // again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throw std::system_error(errno, std::generic_category(), "write");
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}
