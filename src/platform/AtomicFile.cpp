#include "AtomicFile.h"

#include "Exceptions.h"
#include "ParallelTasks.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t BufferSize = 1 << 16;
constexpr unsigned NewFileMode = 0666; // narrowed by the umask, as for any new file

std::atomic<unsigned> g_temporaryCount{0};

constexpr int MaxLinksFollowed = 40; // as the system's own limit (ELOOP)
constexpr std::size_t MaxHostNamePart = 64;
constexpr std::size_t FileWaitPoints = 1024; // a file's sync, as points of work
constexpr std::size_t FilesPerGroup = 256;   // far below the usual limit of open files

// This machine's name as it stands in a temporary file's name: letters, digits, "-" and "."
// kept, anything else "_". A folder shared by several machines holds their temporary files
// side by side, and each judges only its own.
const std::string &HostNamePart()
{
    static const std::string part = [] {
        char name[256] = {};
        if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
            return std::string("localhost");
        std::string text(name);
        for (char &c : text)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.')
                c = '_';
        return text.substr(0, MaxHostNamePart);
    }();
    return part;
}

// "<path>.~<host>-<pid>-<n>": unique for this process; O_EXCL catches any other holder.
std::string TemporaryName(const std::string &path)
{
    return path + ".~" + HostNamePart() + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(g_temporaryCount++);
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

bool AllDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether name is a temporary file that this machine's process of that id left, and that
// process no longer runs: it was killed while it wrote. Running processes' files are kept, this
// one's among them, and so are other machines' and names of any other form.
bool IsStaleTemporary(const std::string &name)
{
    const std::string marker = ".~" + HostNamePart() + "-";
    const auto at = name.rfind(marker);
    if (at == std::string::npos || at == 0)
        return false;
    const std::string_view rest = std::string_view(name).substr(at + marker.size());
    const auto dash = rest.find('-');
    if (dash == std::string_view::npos || !AllDigits(rest.substr(0, dash)) ||
        !AllDigits(rest.substr(dash + 1)))
        return false;
    const long pid = std::strtol(std::string(rest.substr(0, dash)).c_str(), nullptr, 10);
    return pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 &&
           errno == ESRCH;
}

std::filesystem::path FolderOf(const std::string &path)
{
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Whether this run has not yet cleaned folder; a forked child is a run of its own.
bool FirstReplacementIn(const std::filesystem::path &folder)
{
    static std::mutex mutex;
    static std::set<std::string> cleaned;
    static pid_t cleanedBy = 0;
    std::error_code error;
    const std::string key = std::filesystem::absolute(folder, error).lexically_normal().string();
    const std::lock_guard lock(mutex);
    if (cleanedBy != ::getpid()) {
        cleaned.clear();
        cleanedBy = ::getpid();
    }
    return cleaned.insert(key).second;
}

// The first replacement of a run in a folder removes what interrupted writers left there;
// once, so that writing many files into one folder stays linear. Failures change nothing.
void RemoveStaleTemporaries(const std::string &path)
{
    const std::filesystem::path folder = FolderOf(path);
    if (!FirstReplacementIn(folder))
        return;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
        if (IsStaleTemporary(entry->path().filename().string()))
            ::unlink(entry->path().c_str());
}

void SyncFolder(const std::filesystem::path &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The rename reaches the disk with the folder's entry; a failure here changes nothing that could
// be undone, the file itself is already complete.
void SyncFolderOf(const std::string &target)
{
    SyncFolder(FolderOf(target));
}

// The work of writing the files as ParallelTasks counts it: writing text costs about a point per
// TextBytesPerPoint bytes.
std::size_t ContentPoints(const std::vector<AtomicFile::TNamedContent> &files)
{
    std::size_t bytes = 0;
    for (const AtomicFile::TNamedContent &file : files)
        bytes += file.Content.size();
    return bytes / ParallelTasks::TextBytesPerPoint;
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
    return ::access(FolderOf(path).c_str(), W_OK | X_OK) == 0 ? 0 : errno;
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
    Replace();
    if (!m_intoTarget)
        SyncFolderOf(m_path);
}

void AtomicFile::StartWriteBack()
{
    WriteOut(m_buffer);
    m_buffer.clear();
    if (!m_intoTarget)
        ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE); // a hint: the sync checks
}

void AtomicFile::Replace()
{
    WriteOut(m_buffer);
    m_buffer.clear();
    if (!m_intoTarget && !m_synced && ::fsync(m_fd) != 0)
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
    RemoveStaleTemporaries(m_path);
}

void AtomicFile::WriteFile(const std::string &target, std::string_view content,
                           FailureMessage failureMessage)
{
    AtomicFile file(target, failureMessage);
    file.Write(content);
    file.Commit();
}

// A group's files are written and their write-back started before they are synced, so that the
// disk takes their data together; a group bounds the files held open at once.
void AtomicFile::WriteFiles(const std::vector<TNamedContent> &files, FailureMessage failureMessage)
{
    std::set<std::filesystem::path> folders;
    for (std::size_t first = 0; first < files.size(); first += FilesPerGroup) {
        const std::vector<TNamedContent> group(
            files.begin() + static_cast<std::ptrdiff_t>(first),
            files.begin() +
                static_cast<std::ptrdiff_t>(std::min(files.size(), first + FilesPerGroup)));
        std::vector<std::unique_ptr<AtomicFile>> written(group.size());
        const ParallelTasks::Outcome writing = ParallelTasks::RunToFirstError(
            group.size(),
            [&](std::size_t k) {
                auto file = std::make_unique<AtomicFile>(group[k].Target, failureMessage);
                file->Write(group[k].Content);
                file->StartWriteBack();
                written[k] = std::move(file);
            },
            ContentPoints(group));
        SyncFileSystems(written, writing.FailedTask);
        // As in order: the files before the first that failed are replaced, none after it.
        const ParallelTasks::Outcome replacing = ParallelTasks::RunToFirstError(
            writing.FailedTask, [&](std::size_t k) { written[k]->Replace(); },
            group.size() * FileWaitPoints);
        for (std::size_t k = 0; k < replacing.FailedTask; ++k)
            if (!written[k]->m_intoTarget)
                folders.insert(FolderOf(written[k]->m_path));
        if (replacing.Failed() || writing.Failed()) {
            for (const std::filesystem::path &folder : folders)
                SyncFolder(folder);
            (replacing.Failed() ? replacing : writing).Raise();
        }
    }
    for (const std::filesystem::path &folder : folders)
        SyncFolder(folder);
}

// One sync of each file system that the first `count` files lie on (a link may lead elsewhere);
// should one fail, the own sync of each of its files tells which failed.
void AtomicFile::SyncFileSystems(const std::vector<std::unique_ptr<AtomicFile>> &files,
                                 std::size_t count)
{
    std::map<dev_t, bool> synced;
    for (std::size_t k = 0; k < count; ++k) {
        struct stat status;
        if (files[k]->m_intoTarget || ::fstat(files[k]->m_fd, &status) != 0)
            continue;
        const auto [device, first] = synced.try_emplace(status.st_dev, false);
        if (first)
            device->second = ::syncfs(files[k]->m_fd) == 0;
        files[k]->m_synced = device->second;
    }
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
