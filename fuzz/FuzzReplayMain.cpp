// Replays corpus folders through a fuzz target's own checks, built with any compiler and without
// libFuzzer: the ordinary tests run every corpus file, so a fixed finding cannot come back
// unseen. Every input also takes the checks that the fuzz run makes through files only for some.
//
//   replay_<target> <folder or file>...

#include "FuzzSupport.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ONDULIS_REPLAY_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ONDULIS_REPLAY_SANITIZED 1
#endif
#if defined(ONDULIS_REPLAY_SANITIZED)
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace {

// The file being replayed, for the last words of a run that dies on it.
char g_current[4096] = "";

void WriteCurrent()
{
    static const char prefix[] = "replaying ";
    (void)!::write(STDERR_FILENO, prefix, sizeof prefix - 1);
    (void)!::write(STDERR_FILENO, g_current, std::strlen(g_current));
    (void)!::write(STDERR_FILENO, "\n", 1);
}

void OnFatalSignal(int signal)
{
    WriteCurrent();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// A failed check aborts; a sanitizer report ends the process through its own death callback.
void NameTheInputOnDeath()
{
#if defined(ONDULIS_REPLAY_SANITIZED)
    __sanitizer_set_death_callback(WriteCurrent);
    std::signal(SIGABRT, OnFatalSignal);
#else
    for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, OnFatalSignal);
#endif
}

std::vector<std::filesystem::path> InputsOf(const std::filesystem::path &argument)
{
    std::vector<std::filesystem::path> inputs;
    if (std::filesystem::is_directory(argument)) {
        for (const auto &entry : std::filesystem::directory_iterator(argument))
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
        std::sort(inputs.begin(), inputs.end());
    } else {
        inputs.push_back(argument);
    }
    return inputs;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder or file>...\n", argv[0]);
        return 2;
    }
    FuzzSupport::g_everyInputThroughFiles = true;
    NameTheInputOnDeath();
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    for (int i = 1; i < argc; ++i) {
        const std::vector<std::filesystem::path> inputs = InputsOf(argv[i]);
        if (inputs.empty()) {
            std::fprintf(stderr, "no inputs in %s\n", argv[i]);
            return 1;
        }
        for (const std::filesystem::path &input : inputs) {
            std::snprintf(g_current, sizeof g_current, "%s", input.c_str());
            const std::string bytes = FuzzSupport::ReadFile(input);
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
        }
        std::printf("%zu inputs of %s replayed\n", inputs.size(), argv[i]);
    }
    return 0;
}
