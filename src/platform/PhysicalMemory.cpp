#include "PhysicalMemory.h"

#include "Exceptions.h"
#include "ThreadLimits.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <unistd.h>

namespace {

std::atomic<std::size_t> pretendedBytes{0};

// Without a figure from the system nothing is refused up front.
std::size_t ReportedBytes()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageBytes = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageBytes <= 0)
        return std::numeric_limits<std::size_t>::max();
    const auto count = static_cast<std::size_t>(pages);
    const auto size = static_cast<std::size_t>(pageBytes);
    return count > std::numeric_limits<std::size_t>::max() / size
               ? std::numeric_limits<std::size_t>::max()
               : count * size;
}

} // namespace

namespace PhysicalMemory {

// Asked once per process: the check runs for every file read, and each question is a system call.
std::size_t Bytes()
{
    static const std::size_t reported = ReportedBytes();
    const std::size_t pretended = pretendedBytes.load();
    const std::size_t machine = pretended > 0 ? pretended : reported;
    const std::size_t own = ThreadLimits::Current().MemoryBytes;
    return own > 0 ? std::min(own, machine) : machine;
}

void RequireRoomFor(std::size_t count, std::size_t elementBytes)
{
    if (elementBytes > 0 && count > Bytes() / elementBytes)
        throw EOutOfMemory();
}

void PretendBytes(std::size_t bytes)
{
    pretendedBytes.store(bytes);
}

} // namespace PhysicalMemory
