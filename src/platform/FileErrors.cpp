#include "FileErrors.h"

#include "Exceptions.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace FileErrors {
namespace {

bool ParentFolderExists(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return true;
    const std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
    struct stat st
    {
    };
    return ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// strerror_r comes in a GNU form (returns the text) and an XSI form (fills the buffer).
[[maybe_unused]] std::string StrerrorText(const char *text, const char *)
{
    return text;
}

[[maybe_unused]] std::string StrerrorText(int result, const char *buffer)
{
    return result == 0 ? std::string(buffer) : std::string();
}

std::string SystemText(int error)
{
    char buffer[256] = "";
    const std::string text = StrerrorText(::strerror_r(error, buffer, sizeof buffer), buffer);
    return text.empty() ? "Unbekannter Fehler " + std::to_string(error) : text;
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

} // namespace

std::string SystemReason(int error)
{
    switch (error) {
    case ENOENT:
        return "Datei oder Ordner nicht gefunden";
    case EACCES:
    case EPERM:
        return "Zugriff verweigert";
    case ENOSPC:
        return "Kein Speicherplatz mehr auf dem Datenträger";
    case EROFS:
        return "Das Dateisystem ist schreibgeschützt";
    case EISDIR:
        return "Ist ein Ordner";
    case ENOTDIR:
        return "Ist kein Ordner";
    case EFBIG:
        return "Datei zu groß";
    case EMFILE:
    case ENFILE:
        return "Zu viele geöffnete Dateien";
    case EIO:
        return "Ein-/Ausgabefehler";
    default:
        return SystemText(error);
    }
}

void RaiseInOutError(int error, const std::string &path)
{
    switch (error) {
    case ENOENT:
        if (!path.empty() && ParentFolderExists(path))
            throw EInOutError("Datei nicht gefunden", 2, path);
        throw EInOutError("Ungültiger Dateiname", 3, path);
    case ENOTDIR:
    case ENAMETOOLONG:
        throw EInOutError("Ungültiger Dateiname", 3, path);
    case EMFILE:
    case ENFILE:
        throw EInOutError("Zu viele geöffnete Dateien", 4, path);
    case EACCES:
    case EPERM:
    case EISDIR:
        throw EInOutError("Dateizugriff verweigert", 5, path);
    default:
        throw EInOutError("E/A-Fehler " + std::to_string(error), error, path);
    }
}

int OpenForReading(const std::string &path, struct stat *status)
{
    if (path.empty())
        RaiseInOutError(ENOENT, path);
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        RaiseInOutError(errno, path);
    struct stat st
    {
    };
    if (::fstat(fd.get(), &st) != 0)
        RaiseInOutError(errno, path);
    if (S_ISDIR(st.st_mode))
        RaiseInOutError(EISDIR, path);
    if (status)
        *status = st;
    return fd.release();
}

std::string CannotCreateMessage(const std::string &path, int error)
{
    return "Datei " + path + " kann nicht erstellt werden. " + SystemReason(error);
}

std::string ReadWholeFile(const std::string &path)
{
    struct stat st
    {
    };
    FileDescriptor fd(OpenForReading(path, &st));

    std::string content;
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        content.reserve(static_cast<size_t>(st.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            RaiseInOutError(errno, path);
        }
        if (n == 0)
            break;
        content.append(chunk, static_cast<size_t>(n));
    }
    return content;
}

} // namespace FileErrors
