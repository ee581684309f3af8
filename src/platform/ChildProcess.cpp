#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Replies are read in blocks of this size; the pipe is widened to it where the system allows.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

class TSpawnSetup
{
public:
    explicit TSpawnSetup(int outputFd)
    {
        ::posix_spawn_file_actions_init(&m_actions);
        ::posix_spawn_file_actions_addopen(&m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        ::posix_spawn_file_actions_adddup2(&m_actions, outputFd, STDOUT_FILENO);
        ::posix_spawn_file_actions_addclosefrom_np(&m_actions, STDERR_FILENO + 1);
        ::posix_spawnattr_init(&m_attributes);
        sigset_t signals;
        sigemptyset(&signals);
        ::posix_spawnattr_setsigmask(&m_attributes, &signals);
        sigfillset(&signals);
        ::posix_spawnattr_setsigdefault(&m_attributes, &signals);
        ::posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    TSpawnSetup(const TSpawnSetup &) = delete;
    TSpawnSetup &operator=(const TSpawnSetup &) = delete;
    ~TSpawnSetup()
    {
        ::posix_spawnattr_destroy(&m_attributes);
        ::posix_spawn_file_actions_destroy(&m_actions);
    }

    int Spawn(pid_t &pid, const std::string &program, const std::vector<std::string> &arguments)
    {
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program.c_str()));
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        return ::posix_spawn(&pid, program.c_str(), &m_actions, &m_attributes, argv.data(),
                             environ);
    }

private:
    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attributes;
};

// Set right after the start: a limit set a moment late still counts the time used before it.
void ApplyLimits(pid_t pid, const ChildProcess::TLimits &limits)
{
    const rlimit noCore = {0, 0};
    ::prlimit(pid, RLIMIT_CORE, &noCore, nullptr);
    if (limits.CpuSeconds > 0) {
        // SIGXCPU at the soft limit, SIGKILL a second later should it be caught.
        const rlimit cpu = {limits.CpuSeconds, limits.CpuSeconds + 1};
        ::prlimit(pid, RLIMIT_CPU, &cpu, nullptr);
    }
    if (limits.AddressSpaceBytes > 0) {
        const rlimit space = {limits.AddressSpaceBytes, limits.AddressSpaceBytes};
        ::prlimit(pid, RLIMIT_AS, &space, nullptr);
    }
}

std::string ReadAll(int fd)
{
    std::string output;
    std::size_t size = 0;
    for (;;) {
        if (output.size() - size < kBlockBytes)
            output.resize(std::max(2 * output.size(), size + kBlockBytes));
        const ssize_t got = ::read(fd, output.data() + size, output.size() - size);
        if (got > 0)
            size += static_cast<std::size_t>(got);
        else if (got == 0 || errno != EINTR)
            break;
    }
    output.resize(size);
    return output;
}

int WaitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

} // namespace

namespace ChildProcess {

bool TResult::ExitedCleanly() const
{
    return StartError == 0 && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

TResult Run(const std::string &program, const std::vector<std::string> &arguments,
            const TLimits &limits)
{
    TResult result;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) < 0) {
        result.StartError = errno;
        return result;
    }
    ::fcntl(pipeFds[0], F_SETPIPE_SZ, static_cast<int>(kBlockBytes));
    pid_t pid = 0;
    result.StartError = TSpawnSetup(pipeFds[1]).Spawn(pid, program, arguments);
    ::close(pipeFds[1]);
    if (result.StartError == 0) {
        ApplyLimits(pid, limits);
        try {
            result.Output = ReadAll(pipeFds[0]);
        } catch (...) {
            ::kill(pid, SIGKILL);
            WaitFor(pid);
            ::close(pipeFds[0]);
            throw;
        }
        result.Status = WaitFor(pid);
    }
    ::close(pipeFds[0]);
    return result;
}

} // namespace ChildProcess
