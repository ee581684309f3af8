#include "AtomicFile.h"

#include "Exceptions.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t BufferSize = 1 << 16;
constexpr unsigned NewFileMode = 0666; // narrowed by the umask, as for any new file

std::atomic<unsigned> g_temporaryCount{0};

constexpr int MaxLinksFollowed = 40; // as the system's own limit (ELOOP)

// Unique within the folder for this process; O_EXCL catches any other holder of the name.
std::string TemporaryName(const std::string &path)
{
    return path + ".~" + std::to_string(::getpid()) + "-" + std::to_string(g_temporaryCount++);
}

// The path with its symbolic links followed, also a dangling one; a relative link counts from
// its own folder. Other failures are left to the writing, which reports them.
std::string LinksFollowed(std::string path)
{
    for (int i = 0; i < MaxLinksFollowed; ++i) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)))
            return path;
        const std::filesystem::path link = std::filesystem::read_symlink(path, error);
        if (error)
            return path;
        path = (std::filesystem::path(path).parent_path() / link).string();
    }
    return path;
}

// Whether name is a temporary file of path, "<path>.~<pid>-<n>", left by a process that no longer
// runs: one killed while it wrote. The names of running processes, this one among them, are kept.
bool IsStaleTemporary(const std::string &name, const std::string &prefix)
{
    if (!name.starts_with(prefix))
        return false;
    const std::string rest = name.substr(prefix.size());
    const auto dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size() ||
        rest.find_first_not_of("0123456789-") != std::string::npos ||
        rest.find('-', dash + 1) != std::string::npos)
        return false;
    const long pid = std::strtol(rest.c_str(), nullptr, 10);
    return pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 &&
           errno == ESRCH;
}

// A later save of the same file removes what an interrupted one left; failures change nothing.
void RemoveStaleTemporaries(const std::string &path)
{
    const std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    const std::string prefix = target.filename().string() + ".~";
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
        if (IsStaleTemporary(entry->path().filename().string(), prefix))
            ::unlink(entry->path().c_str());
}

// The rename reaches the disk with the folder's entry; a failure here changes nothing that could
// be undone, the file itself is already complete.
void SyncFolderOf(const std::string &target)
{
    std::filesystem::path folder = std::filesystem::path(target).parent_path();
    if (folder.empty())
        folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

AtomicFile::AtomicFile(std::string target, FailureMessage failureMessage)
    : m_target(std::move(target)), m_path(LinksFollowed(m_target)), m_failureMessage(failureMessage)
{
    struct stat status;
    // The system follows the links itself, also those of /proc that name no path (/dev/stdout
    // of a pipe).
    if (::stat(m_target.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
        !S_ISDIR(status.st_mode)) {
        OpenTarget();
        return;
    }
    unsigned mode = NewFileMode;
    if (::stat(m_path.c_str(), &status) == 0) {
        if (const int refusal = ReplaceRefusal(m_path))
            Fail(refusal);
        mode = status.st_mode & 07777;
    }
    CreateTemporary(mode);
    m_buffer.reserve(BufferSize);
}

// Windows refuses to replace or delete a file with the read-only attribute. The owner's write
// bit plays that part here, so that the refusal holds for root as well.
int AtomicFile::ReplaceRefusal(const std::string &path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return 0;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    if ((status.st_mode & S_IWUSR) == 0)
        return EACCES;
    if (::access(path.c_str(), W_OK) != 0)
        return errno;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

AtomicFile::~AtomicFile()
{
    Discard();
}

void AtomicFile::CreateTemporary(unsigned mode)
{
    do {
        m_temporary = TemporaryName(m_path);
        m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NewFileMode);
    } while (m_fd < 0 && errno == EEXIST);
    if (m_fd < 0) {
        const int error = errno;
        m_temporary.clear();
        Fail(error);
    }
    if (mode != NewFileMode && ::fchmod(m_fd, mode) != 0)
        Fail(errno);
}

void AtomicFile::OpenTarget()
{
    m_fd = ::open(m_target.c_str(), O_WRONLY | O_CLOEXEC);
    if (m_fd < 0)
        Fail(errno);
    m_intoTarget = true;
}

void AtomicFile::Write(std::string_view bytes)
{
    if (m_buffer.size() + bytes.size() > BufferSize) {
        WriteOut(m_buffer);
        m_buffer.clear();
    }
    if (bytes.size() >= BufferSize)
        WriteOut(bytes);
    else
        m_buffer.append(bytes);
}

void AtomicFile::WriteOut(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            Fail(written < 0 ? errno : EIO);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void AtomicFile::Commit()
{
    WriteOut(m_buffer);
    m_buffer.clear();
    if (!m_intoTarget && ::fsync(m_fd) != 0)
        Fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        Fail(errno);
    if (m_intoTarget)
        return;
    if (::rename(m_temporary.c_str(), m_path.c_str()) != 0)
        Fail(errno);
    m_temporary.clear();
    SyncFolderOf(m_path);
    RemoveStaleTemporaries(m_path);
}

void AtomicFile::WriteFile(const std::string &target, std::string_view content,
                           FailureMessage failureMessage)
{
    AtomicFile file(target, failureMessage);
    file.Write(content);
    file.Commit();
}

void AtomicFile::Fail(int error)
{
    Discard();
    throw EInOutError(m_failureMessage(m_target, error), error);
}

void AtomicFile::Discard() noexcept
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
}
