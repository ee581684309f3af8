// Preloaded into a test program: reads of one file fail with EIO from a given byte on, as a disk
// with a bad sector there would answer. ONDULIS_READ_FAULT_FILE names the file (as the
// system resolves it), ONDULIS_READ_FAULT_OFFSET its first bad byte; without them every read
// goes through unchanged.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <sys/types.h>

// Declared here rather than through <unistd.h>, whose fortified inline read would clash with
// the definition below.
extern "C" off_t lseek(int fd, off_t offset, int whence);
extern "C" ssize_t readlink(const char *path, char *buffer, size_t size);

namespace {

template <typename Function> Function Next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

bool Fails(int fd, off_t offset, size_t count)
{
    const char *file = std::getenv("ONDULIS_READ_FAULT_FILE");
    const char *bad = std::getenv("ONDULIS_READ_FAULT_OFFSET");
    if (!file || !bad || count == 0 || offset < 0)
        return false;
    if (offset + static_cast<off_t>(count) <= std::atoll(bad))
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return false;
    path[n] = '\0';
    return std::strcmp(path, file) == 0;
}

} // namespace

extern "C" ssize_t read(int fd, void *buffer, size_t count)
{
    static const auto next = Next<ssize_t (*)(int, void *, size_t)>("read");
    if (Fails(fd, ::lseek(fd, 0, SEEK_CUR), count)) {
        errno = EIO;
        return -1;
    }
    return next(fd, buffer, count);
}

extern "C" ssize_t pread(int fd, void *buffer, size_t count, off_t offset)
{
    static const auto next = Next<ssize_t (*)(int, void *, size_t, off_t)>("pread");
    if (Fails(fd, offset, count)) {
        errno = EIO;
        return -1;
    }
    return next(fd, buffer, count, offset);
}

extern "C" ssize_t pread64(int fd, void *buffer, size_t count, off_t offset)
{
    static const auto next = Next<ssize_t (*)(int, void *, size_t, off_t)>("pread64");
    if (Fails(fd, offset, count)) {
        errno = EIO;
        return -1;
    }
    return next(fd, buffer, count, offset);
}
