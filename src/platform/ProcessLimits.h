#pragma once

#include <string>
#include <sys/resource.h>
#include <vector>

// Limits a helper program puts on itself before it touches its input, given to it as leading
// options ("--cpu-seconds=N", "--address-space=N", "--output-bytes=N"). Set by the helper itself:
// limits set from outside after the start would race with it, and a failure would go unseen.
namespace ProcessLimits {

// The helper's exit status when its options are malformed or a limit cannot be set.
constexpr int RefusedExitStatus = 125;

// 0 leaves a limit unset.
struct TLimits
{
    rlim_t CpuSeconds = 0;
    rlim_t AddressSpaceBytes = 0;
    rlim_t OutputBytes = 0;
};

// The options that give the limits, for the helper's command line.
std::vector<std::string> Options(const TLimits &limits);

// Takes the leading limit options off arguments into limits; false for a malformed number.
bool TakeOptions(std::vector<std::string> &arguments, TLimits &limits);

// Sets the limits on the running process, and no core files; false when one cannot be set.
// The CPU time gives SIGXCPU at the limit and SIGKILL a second later, should that be caught.
bool ApplyToThisProcess(const TLimits &limits);

} // namespace ProcessLimits
