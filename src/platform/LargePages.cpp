#include "LargePages.h"

#include "SmallBlockPool.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr size_t kLargePage = size_t{1} << 21;
// Smaller blocks share stretches of the small-block pool: a large page of their own would waste
// its rest.
constexpr size_t kMinLargeBlock = kLargePage / 2;
static_assert(kMinLargeBlock <= SmallBlockPool::MaxBlockBytes + 1);

// The address sanitizer sees overruns only between blocks of the heap.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

void *SmallBlock(size_t bytes)
{
    if (kPooled)
        return SmallBlockPool::Allocate(bytes);
    void *block = std::calloc(1, bytes == 0 ? 1 : bytes);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void ReleaseSmallBlock(void *block)
{
    if (kPooled)
        SmallBlockPool::Release(block);
    else
        std::free(block);
}

size_t WholeLargePages(size_t bytes)
{
    return (bytes + kLargePage - 1) & ~(kLargePage - 1);
}

} // namespace

namespace LargePages {

#if defined(MADV_HUGEPAGE)

// Maps a large page more than needed and trims it to an aligned stretch of whole large pages.
void *Allocate(size_t bytes)
{
    if (bytes < kMinLargeBlock)
        return SmallBlock(bytes);
    const size_t size = WholeLargePages(bytes);
    void *mapped = ::mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (begin + kLargePage - 1) & ~(kLargePage - 1);
    if (aligned > begin)
        ::munmap(mapped, aligned - begin);
    if (const size_t tail = kLargePage - (aligned - begin); tail > 0)
        ::munmap(reinterpret_cast<void *>(aligned + size), tail);
    ::madvise(reinterpret_cast<void *>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void *>(aligned);
}

void Release(void *block, size_t bytes)
{
    if (bytes < kMinLargeBlock)
        ReleaseSmallBlock(block);
    else if (block)
        ::munmap(block, WholeLargePages(bytes));
}

#else

void *Allocate(size_t bytes)
{
    void *block = std::calloc(1, bytes == 0 ? 1 : bytes);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void Release(void *block, size_t)
{
    std::free(block);
}

#endif

} // namespace LargePages
