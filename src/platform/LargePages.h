#pragma once

#include <cstddef>

// Large tables (a million-row measurement is 64 MB of 80-bit numbers) are filled faster in
// 2 MiB pages than in 4 KiB ones: far fewer page faults when the memory is first written.
namespace LargePages {

// Asks the system to back the not yet written memory block with large pages where it can.
// Only a hint: without support, or for blocks too small to hold one large page, nothing changes.
void Prefer(const void *block, size_t bytes);

} // namespace LargePages
