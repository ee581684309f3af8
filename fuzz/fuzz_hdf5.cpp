// HDF5 files: any bytes behind the HDF5 signature are listed and every scan read, or the reader
// raises its German error; never a crash. What the list says of a scan its table holds.

#include "FuzzSupport.h"

#include "model/ScanFiles.h"
#include "platform/Exceptions.h"

#include <unistd.h>

#include <string>
#include <string_view>

namespace {

// Points times columns above this would only measure the allocator.
constexpr size_t kMaxCells = size_t{1} << 20;

void CheckScans(const std::string &path)
{
    std::vector<TScanInfo> scans;
    try {
        scans = ScanFiles::ListScans(path);
    } catch (const EOndulisError &) {
        return;
    }
    for (const TScanInfo &scan : scans) {
        FUZZ_CHECK(!scan.Key.empty() && scan.Key.front() == '/');
        FUZZ_CHECK(scan.Columns >= 2);
        if (scan.Points * scan.Columns > kMaxCells)
            continue;
        try {
            const ScanFiles::TScan read = ScanFiles::ReadScan(path, scan.Key);
            FUZZ_CHECK(read.Key == scan.Key);
            FUZZ_CHECK(read.Data->Values.RowCount() == scan.Points);
            FUZZ_CHECK(read.Data->Columns.size() == scan.Columns);
            ScanFiles::ScanSource(path, scan.Key);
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
