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
// Address space for up to bytes, laid out as Allocate's, that takes memory only as it is written:
// for a table whose size is bounded but not yet known. nullptr when the system has no such room.
void *Reserve(size_t bytes);
// Gives the whole large pages of a block beyond its first keptBytes back to the system. Returns
// the bytes to release the block with from then on: keptBytes or more (a heap block stays whole).
size_t Shrink(void *block, size_t bytes, size_t keptBytes);
// Gives back a block from Allocate or Reserve with the same bytes.
void Release(void *block, size_t bytes);

} // namespace LargePages
