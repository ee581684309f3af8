#pragma once

#include <string>
#include <sys/resource.h>
#include <vector>

// Runs a helper program and collects what it writes to its standard output. Started with
// posix_spawn (never fork: the desktop program has threads), with the arguments as given and no
// shell, standard input from /dev/null, no other open file of ours, every signal at its default.
namespace ChildProcess {

// Limits the child runs under; 0 leaves one unset.
struct TLimits
{
    rlim_t CpuSeconds = 0;
    rlim_t AddressSpaceBytes = 0;
};

struct TResult
{
    // 0, or the errno of why the program could not be started.
    int StartError = 0;
    // As waitpid reports it.
    int Status = 0;
    std::string Output;

    bool ExitedCleanly() const;
};

// Runs program (argv[0] is the program's path) until it ends and its output is read whole.
TResult Run(const std::string &program, const std::vector<std::string> &arguments,
            const TLimits &limits);

} // namespace ChildProcess
