// The program's decoding of the HDF5 reader program's reply: any bytes give the reply they hold,
// the error they carry or the damaged-file message; never a crash, and never more table than
// arrived. A decoded reply written again by the reader's writer decodes to the same.

#include "FuzzMemoryFile.h"
#include "FuzzSupport.h"

#include "hdf5/THdf5StreamWriter.h"
#include "model/Hdf5Stream.h"
#include "model/TXasData.h"
#include "platform/Exceptions.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

const std::string kFileName = "scans.h5";

bool SameScans(const std::vector<TScanInfo> &a, const std::vector<TScanInfo> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k].Key != b[k].Key || a[k].Title != b[k].Title || a[k].Points != b[k].Points ||
            a[k].Columns != b[k].Columns)
            return false;
    return true;
}

bool SameTable(const TScan &a, const TScan &b)
{
    const TValueTable &x = a.Data->Values;
    const TValueTable &y = b.Data->Values;
    if (a.Key != b.Key || a.Data->Comments != b.Data->Comments ||
        a.Data->Columns != b.Data->Columns || x.RowCount() != y.RowCount() ||
        x.ColumnCount() != y.ColumnCount())
        return false;
    for (size_t r = 0; r < x.RowCount(); ++r)
        for (size_t c = 0; c < x.ColumnCount(); ++c)
            if (!FuzzSupport::SameBits(x[r][c], y[r][c]))
                return false;
    return true;
}

// The reply as the reader program writes it.
std::string Written(const Hdf5Stream::TReply &reply)
{
    return FuzzMemoryFile::Written([&](int fd) {
        THdf5StreamWriter writer(fd);
        writer.Unreadable(reply.Unreadable);
        writer.ScanList(reply.Scans);
        for (const TScan &table : reply.Tables)
            writer.Table(table);
        writer.Description(reply.Description);
        writer.End();
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    Hdf5Stream::TReply reply;
    try {
        reply = Hdf5Stream::Decode(input, kFileName);
    } catch (const EOndulisError &) {
        return 0;
    }
    size_t cellBytes = 0;
    for (const TScan &table : reply.Tables)
        cellBytes += table.Data->Values.RowCount() * table.Data->Values.RowBytes();
    FUZZ_CHECK(cellBytes <= size);
    const Hdf5Stream::TReply again = Hdf5Stream::Decode(Written(reply), kFileName);
    FUZZ_CHECK(SameScans(again.Scans, reply.Scans));
    FUZZ_CHECK(again.Tables.size() == reply.Tables.size());
    for (size_t k = 0; k < reply.Tables.size(); ++k)
        FUZZ_CHECK(SameTable(again.Tables[k], reply.Tables[k]));
    FUZZ_CHECK(again.Description == reply.Description);
    FUZZ_CHECK(again.Unreadable == reply.Unreadable);
    return 0;
}
