#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Runs a helper program and collects what it writes to its standard output. Started with
// posix_spawn (never fork: the desktop program has threads), with the arguments as given and no
// shell, an empty environment, standard input from /dev/null, no other open file of ours, every
// signal at its default, in a process group of its own, which is killed once the helper ends or
// overruns its bounds: nothing it started outlives the run. The output goes to a file in memory,
// sealed against every change before it is mapped, so that no process still holding it can
// shrink it under the reader (SIGBUS) or change it: no copy through a pipe and no buffer grown
// in steps, and exactly the bytes that were written.
namespace ChildProcess {

// What the parent holds the child to while it runs; 0 leaves one unset.
struct TBounds
{
    std::chrono::milliseconds WallTime{0};
    std::size_t OutputBytes = 0;
};

enum class TEnding {
    Ended,          // exited or died of a signal: Status says which
    NotStarted,     // StartError says why
    TimedOut,       // ran past the wall time and was killed
    OutputTooLarge, // wrote more than the output bound and was killed
    StatusLost,     // another part of the process waited for the child (ECHILD): how it ended is
                    // unknown, its output is kept
    OutputUnsafe,   // the output could not be sealed (another process maps it writable)
};

class TResult
{
public:
    TResult() = default;
    TResult(TResult &&other) noexcept;
    TResult &operator=(TResult &&) = delete;
    ~TResult();

    TEnding Ending = TEnding::NotStarted;
    // The errno of why the program could not be started.
    int StartError = 0;
    // As waitpid reports it, for Ending == Ended.
    int Status = 0;
    // The start of what the child wrote to its standard error (the loader's message when a
    // library is missing).
    std::string ErrorOutput;

    // Exited with status 0.
    bool ExitedCleanly() const;
    // Exited with the status, or -1.
    int ExitStatus() const;
    // The signal it died of, or 0.
    int Signal() const;
    std::string_view Output() const { return {static_cast<const char *>(m_output), m_outputBytes}; }
    // Maps what the child wrote to the sealed fd.
    void MapOutput(int fd);

private:
    void *m_output = nullptr;
    std::size_t m_outputBytes = 0;
};

// Runs program (argv[0] is the program's path) until it ends or overruns its bounds.
TResult Run(const std::string &program, const std::vector<std::string> &arguments,
            const TBounds &bounds);

} // namespace ChildProcess
