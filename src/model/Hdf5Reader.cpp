#include "Hdf5Reader.h"

#include "platform/ChildProcess.h"
#include "platform/FileErrors.h"
#include "platform/PhysicalMemory.h"
#include "platform/TextFileReader.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char *kReaderName = "ondulis-hdf5-reader";

[[noreturn]] void RaiseMissingReader(int errorCode)
{
    throw EInOutError(std::string("Die HDF5-Bibliothek ") + ONDULIS_HDF5_SONAME + " fehlt: " +
                          kReaderName + ": " + FileErrors::SystemReason(errorCode, kReaderName),
                      errorCode);
}

std::string RunningProgramFolder()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/'));
}

std::string FindReader()
{
    const std::string candidates[] = {RunningProgramFolder() + "/" + kReaderName,
                                      ONDULIS_INSTALLED_HDF5_READER, ONDULIS_BUILT_HDF5_READER};
    for (const std::string &candidate : candidates)
        if (!candidate.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    return {};
}

// libhdf5 looping on a damaged file is stopped by the CPU limit, allocating without end by the
// address space, a reply without end by the output's size. All stay far above what reading a
// sound file takes: 20 s and 1 s per 10 MB, and the machine's memory (a table beyond it is
// refused anyway), with room for the libraries in the address space.
// Sanitizers reserve terabytes of address space for their shadow memory, so there the address
// space stays free.
ChildProcess::TLimits LimitsFor(const std::string &fileName)
{
    struct stat status = {};
    ::stat(fileName.c_str(), &status);
    ChildProcess::TLimits limits;
    limits.CpuSeconds = 20 + static_cast<rlim_t>(std::max<off_t>(status.st_size, 0) / 10'000'000);
    limits.OutputBytes = PhysicalMemory::Bytes();
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    limits.AddressSpaceBytes = PhysicalMemory::Bytes() + (rlim_t{1} << 30);
#endif
    return limits;
}

Hdf5Stream::TReply RunReader(const std::vector<std::string> &arguments, const std::string &fileName)
{
    return Hdf5Reader::Run(Hdf5Reader::ReaderPath(), arguments, fileName);
}

} // namespace

namespace Hdf5Reader {

bool HasSignature(const TextFileReader &reader)
{
    static constexpr char signature[8] = {'\x89', 'H', 'D', 'F', '\r', '\n', '\x1a', '\n'};
    // The superblock stands at 0 or after a user block of 512, 1024, 2048, ... bytes.
    char head[8];
    for (off_t offset = 0; reader.ReadAt(offset, head, sizeof head);
         offset = offset == 0 ? 512 : 2 * offset)
        if (std::equal(head, head + 8, signature))
            return true;
    return false;
}

std::vector<TScanInfo> ListScans(const std::string &fileName)
{
    return RunReader({"list", fileName}, fileName).Scans;
}

std::vector<TScan> ReadScans(const std::string &fileName, const std::vector<std::string> &keys)
{
    std::vector<std::string> arguments = {"read", fileName};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    Hdf5Stream::TReply reply = RunReader(arguments, fileName);
    if (reply.Tables.size() != keys.size())
        throw Hdf5Stream::DamagedFile(fileName);
    return std::move(reply.Tables);
}

std::string Description(const std::string &fileName, const std::string &key)
{
    return RunReader({"describe", fileName, key}, fileName).Description;
}

std::string ReaderPath()
{
    static const std::string path = FindReader();
    if (path.empty())
        RaiseMissingReader(ENOENT);
    return path;
}

Hdf5Stream::TReply Run(const std::string &reader, const std::vector<std::string> &arguments,
                       const std::string &fileName)
{
    const ChildProcess::TResult result = ChildProcess::Run(reader, arguments, LimitsFor(fileName));
    if (result.StartError != 0)
        RaiseMissingReader(result.StartError);
    if (!result.ExitedCleanly())
        throw Hdf5Stream::DamagedFile(fileName);
    return Hdf5Stream::Decode(result.Output(), fileName);
}

} // namespace Hdf5Reader
