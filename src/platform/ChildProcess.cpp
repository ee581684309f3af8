/*
 * Runs a program to its end and keeps what it wrote to standard output as a read-only memory
 * mapping. Run creates a memory file, TSpawnSetup starts the child with that file as its output,
 * ApplyLimits restricts it, and WaitFor blocks until it has ended. Only then is the output mapped
 * into the TResult, which owns the mapping and releases it.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char **environ;

namespace {

// The file actions run in the child in the order they are added: the output must be duplicated
// before everything above standard error is closed, as outputFd itself is among those. Standard
// error stays the caller's.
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
        // Blocked and ignored signals would otherwise pass on to the new program; an empty mask
        // and default handling make the signals of the limits take effect.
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

    // Returns 0 or the error number itself, not through errno. The pointers in argv borrow from
    // program and arguments, which outlive the call.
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
    // A limit of 0 leaves the inherited one in place, here and below.
    if (limits.CpuSeconds > 0) {
        // SIGXCPU at the soft limit, SIGKILL a second later should it be caught.
        const rlimit cpu = {limits.CpuSeconds, limits.CpuSeconds + 1};
        ::prlimit(pid, RLIMIT_CPU, &cpu, nullptr);
    }
    if (limits.AddressSpaceBytes > 0) {
        const rlimit space = {limits.AddressSpaceBytes, limits.AddressSpaceBytes};
        ::prlimit(pid, RLIMIT_AS, &space, nullptr);
    }
    // Counts for each file the child writes, the memory file included; going beyond it raises
    // SIGXFSZ, which ends the child by default.
    if (limits.OutputBytes > 0) {
        const rlimit output = {limits.OutputBytes, limits.OutputBytes};
        ::prlimit(pid, RLIMIT_FSIZE, &output, nullptr);
    }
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

// Emptying the source leaves one owner, so the mapping is released once.
TResult::TResult(TResult &&other) noexcept
    : StartError(other.StartError), Status(other.Status),
      m_output(std::exchange(other.m_output, nullptr)),
      m_outputBytes(std::exchange(other.m_outputBytes, 0))
{
}

TResult::~TResult()
{
    if (m_output)
        ::munmap(m_output, m_outputBytes);
}

// A child ended by a signal, such as SIGXCPU at the CPU limit, does not count as exited, whatever
// its status bits.
bool TResult::ExitedCleanly() const
{
    return StartError == 0 && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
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
            const TLimits &limits)
{
    TResult result;
    // A memory file takes the output without a reader, so the child cannot block on a full pipe
    // while Run waits for it.
    const int output = ::memfd_create("ondulis-child-output", MFD_CLOEXEC);
    if (output < 0) {
        result.StartError = errno;
        return result;
    }
    pid_t pid = 0;
    result.StartError = TSpawnSetup(output).Spawn(pid, program, arguments);
    if (result.StartError == 0) {
        // The pid stays reserved until WaitFor collects the child, so the limits cannot hit
        // another process even if the child has already ended. Mapping after the wait sees the
        // final size.
        ApplyLimits(pid, limits);
        result.Status = WaitFor(pid);
        result.MapOutput(output);
    }
    ::close(output);
    return result;
}

} // namespace ChildProcess
