#include "LargePages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr size_t kLargePage = size_t{1} << 21;
constexpr size_t kSmallPage = size_t{1} << 12;
// Smaller blocks come from the heap: a large page of their own would waste its rest.
constexpr size_t kMinLargeBlock = kLargePage / 2;

size_t WholeLargePages(size_t bytes)
{
    return (bytes + kLargePage - 1) & ~(kLargePage - 1);
}

void *HeapBlock(size_t bytes)
{
    void *block = std::malloc(bytes == 0 ? 1 : bytes);
    if (!block)
        throw std::bad_alloc();
    return block;
}

} // namespace

namespace LargePages {

#if defined(MADV_HUGEPAGE)

namespace {

// Maps a large page more than needed and trims it to an aligned stretch of whole large pages;
// nullptr when the system refuses the mapping.
void *MapLargePages(size_t bytes, int flags)
{
    const size_t size = WholeLargePages(bytes);
    void *mapped = ::mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | flags, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (begin + kLargePage - 1) & ~(kLargePage - 1);
    if (aligned > begin)
        ::munmap(mapped, aligned - begin);
    if (const size_t tail = kLargePage - (aligned - begin); tail > 0)
        ::munmap(reinterpret_cast<void *>(aligned + size), tail);
    // Only the large pages the block fills: a part-used one would clear the rest of it for nothing.
    if (const size_t filled = bytes & ~(kLargePage - 1); filled > 0)
        ::madvise(reinterpret_cast<void *>(aligned), filled, MADV_HUGEPAGE);
    return reinterpret_cast<void *>(aligned);
}

} // namespace

void *Allocate(size_t bytes)
{
    if (bytes < kMinLargeBlock)
        return HeapBlock(bytes);
    void *block = MapLargePages(bytes, 0);
    if (!block)
        throw std::bad_alloc();
    return block;
}

// Not counted against the system's commit limit: only the rows written take memory.
void *Reserve(size_t bytes)
{
    if (bytes < kMinLargeBlock)
        return std::malloc(bytes == 0 ? 1 : bytes);
    return MapLargePages(bytes, MAP_NORESERVE);
}

// The large page the kept bytes end in gives back its small pages beyond them: written in
// large pages, a part-used one would hold the rest of it for nothing.
size_t Shrink(void *block, size_t bytes, size_t keptBytes)
{
    if (bytes < kMinLargeBlock || keptBytes >= bytes)
        return bytes;
    const size_t kept = WholeLargePages(std::max(keptBytes, kMinLargeBlock));
    if (kept < WholeLargePages(bytes))
        ::munmap(static_cast<char *>(block) + kept, WholeLargePages(bytes) - kept);
    const size_t used = (keptBytes + kSmallPage - 1) & ~(kSmallPage - 1);
    if (used < kept)
        ::madvise(static_cast<char *>(block) + used, kept - used, MADV_DONTNEED);
    return kept;
}

void Release(void *block, size_t bytes)
{
    if (bytes < kMinLargeBlock)
        std::free(block);
    else if (block)
        ::munmap(block, WholeLargePages(bytes));
}

#else

void *Allocate(size_t bytes)
{
    return HeapBlock(bytes);
}

void *Reserve(size_t bytes)
{
    return std::malloc(bytes == 0 ? 1 : bytes);
}

size_t Shrink(void *, size_t bytes, size_t)
{
    return bytes;
}

void Release(void *block, size_t)
{
    std::free(block);
}

#endif

} // namespace LargePages
