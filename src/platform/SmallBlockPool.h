#pragma once

#include <cstddef>

// Blocks below 1 MiB, packed into shared stretches of 2 MiB ("pages") mapped from the system: a
// project of thousands of small measurements gets its tables without clearing memory that the
// system has just cleared, without growing the heap a few KiB at a time, and the stretch being
// filled is used again once its blocks are given back. A stretch goes back to the system once it
// holds no block and is not the one being filled.
namespace SmallBlockPool {

// Largest block the pool hands out; larger ones belong in pages of their own.
constexpr std::size_t MaxBlockBytes = std::size_t{1} << 20;

// Memory of at least bytes (at most MaxBlockBytes), all zeros, 64-byte aligned. Safe from any
// thread. Raises std::bad_alloc.
void *Allocate(std::size_t bytes);
// Gives back a block from Allocate.
void Release(void *block);

} // namespace SmallBlockPool
