#include "cli/CliRunner.h"
#include "model/Hdf5ReaderLookup.h"

#include <csignal>
#include <iostream>
#include <unistd.h>

// Headless: the pictures are drawn into bitmaps, so no display is needed.
int main(int argc, char *argv[])
{
    // A reader that has gone away (`ondulis-cli export p.xas | head`) ends the tool quietly by
    // SIGPIPE, as it ends cat or seq, even when the caller left the signal ignored or blocked.
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &pipeSignal, nullptr);

    Hdf5ReaderLookup::AddRunningProgramFolder();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    CliOutput out(STDOUT_FILENO);
    return CliRunner(out, std::cerr).Run(arguments);
}
