#include "Hdf5Reader.h"

#include "Hdf5ReaderLookup.h"

#include "platform/ChildProcess.h"
#include "platform/PhysicalMemory.h"
#include "platform/ProcessLimits.h"
#include "platform/TextFileReader.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string_view>
#include <sys/stat.h>

namespace {

// The loader's words when a library the reader links is missing; it then exits with 127.
constexpr std::string_view kLoaderFailure = "error while loading shared libraries: ";

// libhdf5 looping on a damaged file is stopped by the CPU limit, allocating without end by the
// address space, a reply without end by the output's size: no table larger than the machine's
// memory is taken anyway. All stay far above what reading a sound file takes: 20 s and 1 s per
// 10 MB, with room for the libraries in the address space. Sanitizers reserve terabytes of
// address space for their shadow memory, so there the address space stays free.
ProcessLimits::TLimits LimitsFor(const std::string &fileName)
{
    struct stat status = {};
    ::stat(fileName.c_str(), &status);
    ProcessLimits::TLimits limits;
    limits.CpuSeconds = 20 + static_cast<rlim_t>(std::max<off_t>(status.st_size, 0) / 10'000'000);
    limits.OutputBytes = PhysicalMemory::Bytes();
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    limits.AddressSpaceBytes = PhysicalMemory::Bytes() + (rlim_t{1} << 30);
#endif
    return limits;
}

// The program holds the reader to the same reply size, and to a wall time that a reader
// blocked without using CPU time (a hung network file system) also meets: three times its
// CPU time.
ChildProcess::TBounds BoundsFor(const ProcessLimits::TLimits &limits)
{
    ChildProcess::TBounds bounds;
    bounds.WallTime = std::chrono::seconds(3 * limits.CpuSeconds);
    bounds.OutputBytes = limits.OutputBytes;
    return bounds;
}

// The library the loader could not find, as it names it ("libhdf5_serial.so.103: cannot open
// shared object file: ..."), when that is why the reader ended.
std::string MissingLibrary(const ChildProcess::TResult &result)
{
    if (result.ExitStatus() != 127)
        return {};
    const std::size_t found = result.ErrorOutput.find(kLoaderFailure);
    if (found == std::string::npos)
        return {};
    std::string reason = result.ErrorOutput.substr(found + kLoaderFailure.size());
    reason.resize(std::min(reason.find('\n'), reason.size()));
    return reason;
}

[[noreturn]] void RaiseFailure(const ChildProcess::TResult &result, const std::string &reader,
                               const std::string &fileName, const ChildProcess::TBounds &bounds)
{
    using ChildProcess::TEnding;
    switch (result.Ending) {
    case TEnding::NotStarted:
        Hdf5ReaderLookup::RaiseMissing(reader, result.StartError);
    case TEnding::TimedOut:
        throw EInOutError("Das Lesen der HDF5-Datei " + fileName + " wurde nach " +
                              std::to_string(bounds.WallTime.count() / 1000) + " s abgebrochen",
                          ETIMEDOUT);
    case TEnding::OutputTooLarge:
        throw EOutOfMemory();
    case TEnding::StatusLost:
        throw EInOutError("Das Ende des HDF5-Leseprogramms für " + fileName +
                              " ging verloren: ein anderer Teil des Prozesses hat auf das "
                              "Programm gewartet",
                          ECHILD);
    case TEnding::OutputUnsafe:
    case TEnding::Ended:
        break;
    }
    if (const std::string library = MissingLibrary(result); !library.empty())
        throw EInOutError(std::string("Die HDF5-Bibliothek ") + ONDULIS_HDF5_SONAME +
                              " fehlt: " + library,
                          ENOENT);
    if (result.Signal() == SIGXFSZ)
        throw EOutOfMemory();
    if (result.ExitStatus() == ProcessLimits::RefusedExitStatus)
        throw EInOutError("Das HDF5-Leseprogramm " + reader +
                              " kann seine Grenzen für Rechenzeit, Speicher und Ausgabe nicht "
                              "setzen",
                          EPERM);
    throw Hdf5Stream::DamagedFile(fileName);
}

// "Teile <whose> sind nicht lesbar und fehlen: <paths>", the first ten paths named; empty for
// none.
std::string LeftOutWarning(const std::string &whose, const std::vector<std::string> &paths)
{
    if (paths.empty())
        return {};
    constexpr std::size_t kNamed = 10;
    std::string warning = "Teile " + whose + " sind nicht lesbar und fehlen: ";
    for (std::size_t k = 0; k < std::min(paths.size(), kNamed); ++k)
        warning += (k > 0 ? ", " : "") + paths[k];
    if (paths.size() > kNamed)
        warning += " und " + std::to_string(paths.size() - kNamed) + " weitere";
    return warning;
}

// The unreadable parts that belong to the scan: its group, when not read in full, and what it
// holds directly.
std::vector<std::string> PartsOf(const std::string &key, const std::vector<std::string> &paths)
{
    std::vector<std::string> parts;
    for (const std::string &path : paths) {
        const std::size_t slash = path.rfind('/');
        const std::string parent = slash == 0 ? "/" : path.substr(0, slash);
        if (path == key || parent == key)
            parts.push_back(path);
    }
    return parts;
}

// A host that waits for every child, or ignores SIGCHLD, takes the reader's status from us; the
// reply still tells whether the reader finished, as only a finished reader ends it with End.
bool WholeReplyWithoutStatus(const ChildProcess::TResult &result)
{
    const std::string_view reply = result.Output();
    return result.Ending == ChildProcess::TEnding::StatusLost && !reply.empty() &&
           reply.back() == Hdf5Stream::End;
}

Hdf5Stream::TReply RunReader(const std::vector<std::string> &arguments, const std::string &fileName)
{
    return Hdf5Reader::Run(Hdf5ReaderLookup::ReaderPath(), arguments, fileName);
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

std::vector<TScanInfo> ListScans(const std::string &fileName, std::string *leftOut)
{
    Hdf5Stream::TReply reply = RunReader({"list", fileName}, fileName);
    if (leftOut)
        *leftOut = LeftOutWarning("der HDF5-Datei " + fileName, reply.Unreadable);
    return std::move(reply.Scans);
}

std::vector<TScan> ReadScans(const std::string &fileName, const std::vector<std::string> &keys)
{
    std::vector<std::string> arguments = {"read", fileName};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    Hdf5Stream::TReply reply = RunReader(arguments, fileName);
    if (reply.Tables.size() != keys.size())
        throw Hdf5Stream::DamagedFile(fileName);
    for (TScan &scan : reply.Tables)
        scan.Warning = LeftOutWarning("des Scans " + scan.Key + " der HDF5-Datei " + fileName,
                                      PartsOf(scan.Key, reply.Unreadable));
    return std::move(reply.Tables);
}

std::string Description(const std::string &fileName, const std::string &key)
{
    return RunReader({"describe", fileName, key}, fileName).Description;
}

Hdf5Stream::TReply Run(const std::string &reader, const std::vector<std::string> &arguments,
                       const std::string &fileName)
{
    const ProcessLimits::TLimits limits = LimitsFor(fileName);
    std::vector<std::string> options = ProcessLimits::Options(limits);
    options.insert(options.end(), arguments.begin(), arguments.end());
    const ChildProcess::TBounds bounds = BoundsFor(limits);
    const ChildProcess::TResult result = ChildProcess::Run(reader, options, bounds);
    if (!result.ExitedCleanly() && !WholeReplyWithoutStatus(result))
        RaiseFailure(result, reader, fileName, bounds);
    return Hdf5Stream::Decode(result.Output(), fileName);
}

} // namespace Hdf5Reader
