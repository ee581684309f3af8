#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Of the child's standard error only the start is kept: the loader's message fits in it.
constexpr std::size_t kErrorOutputBytes = 4096;
// How often the output's size is looked at while the child runs; its end is seen at once.
constexpr milliseconds kCheckInterval{20};

class TSpawnSetup
{
public:
    TSpawnSetup(int outputFd, int errorFd)
    {
        ::posix_spawn_file_actions_init(&m_actions);
        ::posix_spawn_file_actions_addopen(&m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        ::posix_spawn_file_actions_adddup2(&m_actions, outputFd, STDOUT_FILENO);
        ::posix_spawn_file_actions_adddup2(&m_actions, errorFd, STDERR_FILENO);
        ::posix_spawn_file_actions_addclosefrom_np(&m_actions, STDERR_FILENO + 1);
        ::posix_spawnattr_init(&m_attributes);
        sigset_t signals;
        sigemptyset(&signals);
        ::posix_spawnattr_setsigmask(&m_attributes, &signals);
        sigfillset(&signals);
        ::posix_spawnattr_setsigdefault(&m_attributes, &signals);
        ::posix_spawnattr_setpgroup(&m_attributes, 0);
        ::posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                      POSIX_SPAWN_SETPGROUP);
    }
    TSpawnSetup(const TSpawnSetup &) = delete;
    TSpawnSetup &operator=(const TSpawnSetup &) = delete;
    ~TSpawnSetup()
    {
        ::posix_spawnattr_destroy(&m_attributes);
        ::posix_spawn_file_actions_destroy(&m_actions);
    }

    // The child gets no variable of ours: nothing of the user's settings reaches it.
    int Spawn(pid_t &pid, const std::string &program, const std::vector<std::string> &arguments)
    {
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program.c_str()));
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        char *environment[] = {nullptr};
        return ::posix_spawn(&pid, program.c_str(), &m_actions, &m_attributes, argv.data(),
                             environment);
    }

private:
    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attributes;
};

// A file in memory for one of the child's outputs.
class TMemoryFile
{
public:
    explicit TMemoryFile(const char *name)
        : m_fd(::memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING)), m_error(errno)
    {
    }
    TMemoryFile(const TMemoryFile &) = delete;
    TMemoryFile &operator=(const TMemoryFile &) = delete;
    ~TMemoryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    int Fd() const { return m_fd; }
    int CreateError() const { return m_fd < 0 ? m_error : 0; }

    std::size_t Size() const
    {
        struct stat status = {};
        return ::fstat(m_fd, &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0;
    }

    // After this no process can write, shrink or grow the file; fails while one maps it writable.
    bool Seal() const
    {
        return ::fcntl(m_fd, F_ADD_SEALS,
                       F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) == 0;
    }

    std::string Start(std::size_t bytes) const
    {
        std::string text(std::min(bytes, Size()), '\0');
        const ssize_t read = ::pread(m_fd, text.data(), text.size(), 0);
        text.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
        return text;
    }

private:
    int m_fd;
    int m_error;
};

// The started child. Waited for by its own id only, so a host that reaps children of its own
// (a Python interpreter) takes nothing of ours; its group is killed and the child reaped on every
// way out.
class TRunningChild
{
public:
    // Through syscall: Debian 12's <sys/pidfd.h> declares pidfd_open without C linkage.
    explicit TRunningChild(pid_t pid)
        : m_pid(pid), m_pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)))
    {
    }
    TRunningChild(const TRunningChild &) = delete;
    TRunningChild &operator=(const TRunningChild &) = delete;
    ~TRunningChild()
    {
        if (!m_reaped) {
            EndGroup();
            int status = 0;
            Reap(status);
        }
        if (m_pidfd >= 0)
            ::close(m_pidfd);
    }

    // Whether the child has ended (left unreaped, so that its id still names its group), or can
    // no longer be waited for.
    bool HasEnded() const
    {
        siginfo_t info = {};
        if (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) < 0)
            return errno != EINTR;
        return info.si_pid != 0;
    }

    // Returns when the child ends, or after at most duration.
    void Wait(milliseconds duration) const
    {
        pollfd ended = {m_pidfd, POLLIN, 0};
        ::poll(&ended, m_pidfd >= 0 ? 1 : 0, static_cast<int>(duration.count()));
    }

    // Kills whatever of the child's group still runs.
    void EndGroup() const { ::kill(-m_pid, SIGKILL); }

    ChildProcess::TEnding Reap(int &status)
    {
        m_reaped = true;
        for (;;) {
            if (::waitpid(m_pid, &status, 0) == m_pid)
                return ChildProcess::TEnding::Ended;
            if (errno != EINTR)
                return ChildProcess::TEnding::StatusLost;
        }
    }

private:
    pid_t m_pid;
    int m_pidfd;
    bool m_reaped = false;
};

ChildProcess::TEnding Watch(const TRunningChild &child, const TMemoryFile &output,
                            const ChildProcess::TBounds &bounds)
{
    const steady_clock::time_point deadline = steady_clock::now() + bounds.WallTime;
    for (;;) {
        if (child.HasEnded())
            return ChildProcess::TEnding::Ended;
        if (bounds.OutputBytes > 0 && output.Size() > bounds.OutputBytes)
            return ChildProcess::TEnding::OutputTooLarge;
        milliseconds wait = kCheckInterval;
        if (bounds.WallTime.count() > 0) {
            const steady_clock::time_point now = steady_clock::now();
            if (now >= deadline)
                return ChildProcess::TEnding::TimedOut;
            wait = std::min(wait, std::chrono::ceil<milliseconds>(deadline - now));
        }
        child.Wait(wait);
    }
}

} // namespace

namespace ChildProcess {

TResult::TResult(TResult &&other) noexcept
    : Ending(other.Ending), StartError(other.StartError), Status(other.Status),
      ErrorOutput(std::move(other.ErrorOutput)), m_output(std::exchange(other.m_output, nullptr)),
      m_outputBytes(std::exchange(other.m_outputBytes, 0))
{
}

TResult::~TResult()
{
    if (m_output)
        ::munmap(m_output, m_outputBytes);
}

bool TResult::ExitedCleanly() const
{
    return ExitStatus() == 0;
}

int TResult::ExitStatus() const
{
    return Ending == TEnding::Ended && WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

int TResult::Signal() const
{
    return Ending == TEnding::Ended && WIFSIGNALED(Status) ? WTERMSIG(Status) : 0;
}

// Empty output stays unmapped, since mmap refuses a length of 0. The mapping outlasts the
// descriptor, which Run closes afterwards.
void TResult::MapOutput(int fd)
{
    struct stat status = {};
    if (::fstat(fd, &status) < 0 || status.st_size <= 0)
        return;
    void *output =
        ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (output == MAP_FAILED)
        return;
    m_output = output;
    m_outputBytes = static_cast<std::size_t>(status.st_size);
}

TResult Run(const std::string &program, const std::vector<std::string> &arguments,
            const TBounds &bounds)
{
    TResult result;
    const TMemoryFile output("ondulis-child-output");
    const TMemoryFile errors("ondulis-child-errors");
    result.StartError = output.CreateError() ? output.CreateError() : errors.CreateError();
    if (result.StartError != 0)
        return result;
    pid_t pid = 0;
    result.StartError = TSpawnSetup(output.Fd(), errors.Fd()).Spawn(pid, program, arguments);
    if (result.StartError != 0)
        return result;
    {
        TRunningChild child(pid);
        result.Ending = Watch(child, output, bounds);
        child.EndGroup();
        const TEnding reaped = child.Reap(result.Status);
        if (result.Ending == TEnding::Ended)
            result.Ending = reaped;
    }
    result.ErrorOutput = errors.Start(kErrorOutputBytes);
    // A lost status still leaves the output of a child that has ended: its reader may judge it.
    if (result.Ending != TEnding::Ended && result.Ending != TEnding::StatusLost)
        return result;
    if (!output.Seal())
        result.Ending = TEnding::OutputUnsafe;
    else if (bounds.OutputBytes > 0 && output.Size() > bounds.OutputBytes)
        result.Ending = TEnding::OutputTooLarge;
    else
        result.MapOutput(output.Fd());
    return result;
}

} // namespace ChildProcess
