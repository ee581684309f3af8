#pragma once

#include <cstddef>

// Large tables (a million-row measurement is 30 MB of 80-bit numbers) are filled far faster in
// 2 MiB pages than in 4 KiB ones: fresh memory costs a page fault per page when it is first
// written (about 12 µs for a 4 KiB fault on the benchmark host).
namespace LargePages {

// Fresh memory of at least bytes, not cleared: every user writes it before reading it (a small
// block comes from the heap without a pass that clears it). A large block starts on a large page
// and lies in large pages where the system has them, as far as it fills them: its tail lies in
// small pages, which cost only as they are written. Raises std::bad_alloc.
void *Allocate(size_t bytes);
// Gives back a block from Allocate with the same bytes.
void Release(void *block, size_t bytes);

} // namespace LargePages
