/*
 * Keeps one set of limits per thread, so a change never reaches another thread's work.
 */
#include "ThreadLimits.h"

#include <utility>

namespace {

thread_local TThreadLimits t_limits;

} // namespace

namespace ThreadLimits {

const TThreadLimits &Current()
{
    return t_limits;
}

TThreadLimits Set(const TThreadLimits &limits)
{
    return std::exchange(t_limits, limits);
}

} // namespace ThreadLimits
