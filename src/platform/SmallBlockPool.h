#pragma once

#include <cstddef>

// Blocks below half a large page, packed into shared 2 MiB pages: a project of thousands of small
// measurements then costs a page fault per 2 MiB instead of one per 4 KiB of each table, and the
// pages of spectra that were let go are used again. A page goes back to the system once it holds
// no block and is not the one being filled.
namespace SmallBlockPool {

// Largest block the pool hands out; larger ones belong in pages of their own.
constexpr std::size_t MaxBlockBytes = std::size_t{1} << 20;

// Memory of at least bytes (at most MaxBlockBytes), all zeros, 64-byte aligned. Safe from any
// thread. Raises std::bad_alloc.
void *Allocate(std::size_t bytes);
// Gives back a block from Allocate.
void Release(void *block);

} // namespace SmallBlockPool
