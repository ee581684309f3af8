#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <vector>

// Runs a helper program and collects what it writes to its standard output. Started with
// posix_spawn (never fork: the desktop program has threads), with the arguments as given and no
// shell, standard input from /dev/null, no other open file of ours, every signal at its default.
// The output goes to a file in memory, which is mapped once the child has ended: no copy through
// a pipe and no buffer grown in steps, and exactly the bytes that were written.
namespace ChildProcess {

// Limits the child runs under; 0 leaves one unset.
struct TLimits
{
    rlim_t CpuSeconds = 0;
    rlim_t AddressSpaceBytes = 0;
    rlim_t OutputBytes = 0;
};

class TResult
{
public:
    TResult() = default;
    TResult(TResult &&other) noexcept;
    TResult &operator=(TResult &&) = delete;
    ~TResult();

    // 0, or the errno of why the program could not be started.
    int StartError = 0;
    // As waitpid reports it.
    int Status = 0;

    bool ExitedCleanly() const;
    std::string_view Output() const { return {static_cast<const char *>(m_output), m_outputBytes}; }
    // Maps what the child wrote to fd.
    void MapOutput(int fd);

private:
    void *m_output = nullptr;
    std::size_t m_outputBytes = 0;
};

// Runs program (argv[0] is the program's path) until it ends.
TResult Run(const std::string &program, const std::vector<std::string> &arguments,
            const TLimits &limits);

} // namespace ChildProcess
