#pragma once

// A file in memory for what a writer of file descriptors writes, read back as bytes.

#include "FuzzSupport.h"

#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace FuzzMemoryFile {

// What write(fd) wrote, into a memory file kept for the whole run.
template <typename Write> std::string Written(Write &&write)
{
    static const int fd = ::memfd_create("ondulis-fuzz-output", MFD_CLOEXEC);
    FUZZ_CHECK(fd >= 0 && ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0);
    write(fd);
    std::string bytes(static_cast<size_t>(::lseek(fd, 0, SEEK_CUR)), '\0');
    FUZZ_CHECK(::pread(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()));
    return bytes;
}

} // namespace FuzzMemoryFile
