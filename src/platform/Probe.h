/*
 * Writes a label, monotonic time and process CPU time, both in milliseconds, to stderr if PROBE
 * was set at the first call.
 */
#pragma once
#include <cstdio>
#include <ctime>
#include <cstdlib>
inline void Probe(const char *what)
{
    static const bool on = std::getenv("PROBE") != nullptr;
    if (!on) return;
    timespec t, c; clock_gettime(CLOCK_MONOTONIC, &t); clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c);
    std::fprintf(stderr, "PROBE %s %.3f %.3f\n", what, t.tv_sec * 1e3 + t.tv_nsec / 1e6, c.tv_sec * 1e3 + c.tv_nsec / 1e6);
}
