/*
 * Maps errno values to Windows error codes and German texts, and opens and reads files so that
 * failures surface as EInOutError. Describe does the mapping, and messages that explain a system
 * error take their reason from it. OpenForReading and ReadWholeFile share Open, whose failures go
 * through Fail: it uses the caller's message function if there is one and Describe's text
 * otherwise.
 */
#include "FileErrors.h"

#include "Exceptions.h"
#include "FolderPath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace FileErrors {
namespace {

// A bare name has no folder part and counts as having one. Since stat follows symbolic links, a
// link to a folder passes too.
bool ParentFolderExists(const std::string &path)
{
    const std::string parent = FolderPath::Of(path);
    if (parent.empty())
        return true;
    struct stat st
    {
    };
    return ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The system error numbers a Windows program reports for the same causes; the others keep errno.
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;

struct KnownError
{
    int error;
    int code;
    const char *text;
};

constexpr KnownError KnownErrors[] = {
    {ENOENT, FileNotFound, "Datei nicht gefunden"},
    {ENOTDIR, PathNotFound, "Ungültiger Dateiname"},
    {ENAMETOOLONG, PathNotFound, "Ungültiger Dateiname"},
    {EMFILE, TooManyOpenFiles, "Zu viele geöffnete Dateien"},
    {ENFILE, TooManyOpenFiles, "Zu viele geöffnete Dateien"},
    {EACCES, AccessDenied, "Dateizugriff verweigert"},
    {EPERM, AccessDenied, "Dateizugriff verweigert"},
    {EISDIR, AccessDenied, "Dateizugriff verweigert"},
    {ENOSPC, ENOSPC, "Kein Speicherplatz mehr auf dem Datenträger"},
    {EROFS, EROFS, "Das Dateisystem ist schreibgeschützt"},
    {EFBIG, EFBIG, "Datei zu groß"},
};

// Closes its descriptor on every way out of a scope, including the exceptions Fail throws. A
// negative number means nothing is owned; copying is deleted because two owners would close the
// same number twice.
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
    // Leaves -1 behind, so the destructor skips the close and the caller owns the descriptor.
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

} // namespace

// ENOENT for "/data/x.txt" gives code 2 while /data exists, but becomes ENOTDIR and so code 3 when
// it does not. The stat behind this check may change errno, which does no harm because error is a
// copy.
TFileError Describe(int error, const std::string &path)
{
    // A missing folder on the way is a path not found, as on Windows.
    if (error == ENOENT && (path.empty() || !ParentFolderExists(path)))
        error = ENOTDIR;
    for (const KnownError &known : KnownErrors)
        if (known.error == error)
            return {known.code, known.text};
    return {error, "E/A-Fehler " + std::to_string(error)};
}

std::string SystemReason(int error, const std::string &path)
{
    return Describe(error, path).Text;
}

void RaiseInOutError(int error, const std::string &path)
{
    TFileError described = Describe(error, path);
    throw EInOutError(std::move(described.Text), described.Code, path);
}

namespace {

// A reader's failure: the German file error, or the caller's own message.
[[noreturn]] void Fail(int error, const std::string &path, FailureMessage failureMessage)
{
    if (failureMessage)
        throw EInOutError(failureMessage(path, error), error);
    RaiseInOutError(error, path);
}

int Open(const std::string &path, struct stat *status, FailureMessage failureMessage)
{
    if (path.empty())
        Fail(ENOENT, path, failureMessage);
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        Fail(errno, path, failureMessage);
    struct stat st
    {
    };
    if (::fstat(fd.get(), &st) != 0)
        Fail(errno, path, failureMessage);
    // Opening a folder read-only succeeds, so it has to be caught here rather than at the first
    // read.
    if (S_ISDIR(st.st_mode))
        Fail(EISDIR, path, failureMessage);
    // Written only after every check has passed: on failure the caller's struct stays untouched.
    if (status)
        *status = st;
    return fd.release();
}

} // namespace

int OpenForReading(const std::string &path, struct stat *status)
{
    return Open(path, status, nullptr);
}

std::string CannotCreateMessage(const std::string &path, int error)
{
    return CannotCreateMessage(path, SystemReason(error, path));
}

std::string CannotCreateMessage(const std::string &path, const std::string &reason)
{
    return "Datei " + path + " kann nicht erstellt werden. " + reason;
}

// The unused error number keeps the signature that FailureMessage requires.
std::string CannotWriteIniMessage(const std::string &path, int)
{
    return "In " + path + " kann nicht geschrieben werden";
}

std::string CannotMakeFolderMessage(const std::string &path, int error)
{
    return "Ordner " + path + " kann nicht angelegt werden. " + SystemReason(error, path);
}

std::string CannotOpenMessage(const std::string &path, int error)
{
    return "Datei " + path + " kann nicht geöffnet werden. " + SystemReason(error, path);
}

std::string ReadWholeFile(const std::string &path, FailureMessage failureMessage)
{
    struct stat st
    {
    };
    FileDescriptor fd(Open(path, &st, failureMessage));

    std::string content;
    // The size is only a hint that saves reallocations; the loop reads to the end whatever it
    // says.
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        content.reserve(static_cast<size_t>(st.st_size));
    char chunk[1 << 16];
    for (;;) {
        // May deliver less than a full chunk before the end; only 0 ends the loop.
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            // A signal interrupted the call before any data arrived, so repeating it loses
            // nothing.
            if (errno == EINTR)
                continue;
            Fail(errno, path, failureMessage);
        }
        if (n == 0)
            break;
        content.append(chunk, static_cast<size_t>(n));
    }
    return content;
}

} // namespace FileErrors
