// HDF5 files through the reader program's code, run in this process: any bytes behind the HDF5
// signature are listed and every scan read, or the reply carries the German error; never a crash
// of our own code. What the list says of a scan its table holds. (libhdf5's own crashes on
// damaged files end only the reader program in use, where the program reports the file as
// damaged.)

#include "FuzzMemoryFile.h"
#include "FuzzSupport.h"

#include "hdf5/Hdf5ReaderCommand.h"
#include "model/Hdf5Stream.h"
#include "platform/Exceptions.h"

#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Points times columns above this would only measure the allocator.
constexpr size_t kMaxCells = size_t{1} << 20;

// The reader's reply to the arguments, decoded as the program decodes it.
Hdf5Stream::TReply Reply(const std::vector<std::string> &arguments, const std::string &path)
{
    const std::string reply = FuzzMemoryFile::Written(
        [&](int fd) { FUZZ_CHECK(Hdf5ReaderCommand::Run(arguments, fd) == 0); });
    return Hdf5Stream::Decode(reply, path);
}

void CheckScans(const std::string &path)
{
    std::vector<TScanInfo> scans;
    try {
        scans = Reply({"list", path}, path).Scans;
    } catch (const EOndulisError &) {
        return;
    }
    for (const TScanInfo &scan : scans) {
        FUZZ_CHECK(!scan.Key.empty() && scan.Key.front() == '/');
        FUZZ_CHECK(scan.Columns >= 2);
        if (scan.Points * scan.Columns > kMaxCells)
            continue;
        try {
            const Hdf5Stream::TReply read = Reply({"read", path, scan.Key}, path);
            FUZZ_CHECK(read.Tables.size() == 1);
            FUZZ_CHECK(read.Tables[0].Key == scan.Key);
            FUZZ_CHECK(read.Tables[0].Data->Values.RowCount() == scan.Points);
            FUZZ_CHECK(read.Tables[0].Data->Columns.size() == scan.Columns);
            Reply({"describe", path, scan.Key}, path);
        } catch (const EOndulisError &) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = "/dev/shm/ondulis-fuzz-hdf5-" + std::to_string(::getpid());
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    // Inputs without the signature are text, which the other targets fuzz.
    if (!input.starts_with("\x89HDF\r\n\x1a\n"))
        return 0;
    FuzzSupport::WriteFile(path, input);
    CheckScans(path);
    ::unlink(path.c_str());
    return 0;
}
