/*
 * Carries resource limits across a command line: Options turns them into arguments, TakeOptions
 * parses those back, and ApplyToThisProcess hands them to setrlimit. Both directions walk the same
 * table of prefixes and member pointers, so they agree on spelling. Parsing has to come before
 * applying, since a field still at 0 is skipped.
 */
#include "ProcessLimits.h"

#include <charconv>
#include <string_view>

namespace {

struct TOption
{
    std::string_view Name;
    rlim_t ProcessLimits::TLimits::*Field;
};

constexpr TOption kOptions[] = {
    {"--cpu-seconds=", &ProcessLimits::TLimits::CpuSeconds},
    {"--address-space=", &ProcessLimits::TLimits::AddressSpaceBytes},
    {"--output-bytes=", &ProcessLimits::TLimits::OutputBytes},
};

bool SetLimit(int resource, rlim_t soft, rlim_t hard)
{
    const rlimit limit = {soft, hard};
    return ::setrlimit(resource, &limit) == 0;
}

} // namespace

namespace ProcessLimits {

std::vector<std::string> Options(const TLimits &limits)
{
    std::vector<std::string> options;
    for (const TOption &option : kOptions)
        if (limits.*option.Field > 0)
            options.push_back(std::string(option.Name) + std::to_string(limits.*option.Field));
    return options;
}

bool TakeOptions(std::vector<std::string> &arguments, TLimits &limits)
{
    auto next = arguments.begin();
    for (; next != arguments.end(); ++next) {
        const std::string_view argument = *next;
        const TOption *found = nullptr;
        for (const TOption &option : kOptions)
            if (argument.substr(0, option.Name.size()) == option.Name)
                found = &option;
        // The first argument that is no limit option ends the scan, so a later lookalike stays
        // among the helper's own arguments.
        if (!found)
            break;
        const std::string_view number = argument.substr(found->Name.size());
        rlim_t value = 0;
        const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), value);
        // An empty number, overflow, trailing characters as in "10s" and 0 all fail; arguments
        // then stays whole, but limits keeps the values parsed before.
        if (error != std::errc() || end != number.data() + number.size() || value == 0)
            return false;
        limits.*found->Field = value;
    }
    arguments.erase(arguments.begin(), next);
    return true;
}

bool ApplyToThisProcess(const TLimits &limits)
{
    bool applied = SetLimit(RLIMIT_CORE, 0, 0);
    if (limits.CpuSeconds > 0)
        applied = SetLimit(RLIMIT_CPU, limits.CpuSeconds, limits.CpuSeconds + 1) && applied;
    if (limits.AddressSpaceBytes > 0)
        applied =
            SetLimit(RLIMIT_AS, limits.AddressSpaceBytes, limits.AddressSpaceBytes) && applied;
    if (limits.OutputBytes > 0)
        applied = SetLimit(RLIMIT_FSIZE, limits.OutputBytes, limits.OutputBytes) && applied;
    return applied;
}

} // namespace ProcessLimits
