#include "SmallBlockPool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <sys/mman.h>

namespace {

constexpr std::size_t kPageBytes = std::size_t{1} << 21;
constexpr std::size_t kAlignment = 64;

// Kept at the start of its page: a block finds its page by rounding its address down.
struct PageHeader
{
    std::size_t used;    // bytes handed out from the page's start, the header among them
    std::size_t touched; // bytes ever handed out: beyond them the page still reads as zeros
    std::size_t live;    // blocks not yet given back
};

constexpr std::size_t kHeaderBytes = (sizeof(PageHeader) + kAlignment - 1) & ~(kAlignment - 1);

std::size_t Aligned(std::size_t bytes)
{
    return (std::max<std::size_t>(bytes, 1) + kAlignment - 1) & ~(kAlignment - 1);
}

PageHeader *PageOf(void *block)
{
    return reinterpret_cast<PageHeader *>(reinterpret_cast<std::uintptr_t>(block) &
                                          ~(kPageBytes - 1));
}

// Maps a page more than needed and trims it to one aligned page. It stays in 4 KiB pages: on the
// virtual machine measured, fresh 2 MiB pages cost between half and five times as much,
// unpredictably.
PageHeader *MapPage()
{
    void *mapped =
        ::mmap(nullptr, 2 * kPageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (begin + kPageBytes - 1) & ~(kPageBytes - 1);
    if (aligned > begin)
        ::munmap(mapped, aligned - begin);
    if (const std::size_t tail = kPageBytes - (aligned - begin); tail > 0)
        ::munmap(reinterpret_cast<void *>(aligned + kPageBytes), tail);
    auto *page = reinterpret_cast<PageHeader *>(aligned);
    *page = {kHeaderBytes, kHeaderBytes, 0};
    return page;
}

std::mutex g_mutex;
PageHeader *g_filling = nullptr; // the page new blocks come from

} // namespace

namespace SmallBlockPool {

void *Allocate(std::size_t bytes)
{
    if (bytes > MaxBlockBytes)
        throw std::bad_alloc();
    const std::size_t size = Aligned(bytes);
    char *block = nullptr;
    std::size_t dirty = 0; // leading bytes of the block that an earlier block wrote
    {
        const std::lock_guard lock(g_mutex);
        if (!g_filling || g_filling->used + size > kPageBytes) {
            PageHeader *page = MapPage();
            if (g_filling && g_filling->live == 0)
                ::munmap(g_filling, kPageBytes);
            g_filling = page;
        }
        PageHeader &page = *g_filling;
        block = reinterpret_cast<char *>(g_filling) + page.used;
        dirty = std::min(size, page.touched - std::min(page.touched, page.used));
        page.used += size;
        page.touched = std::max(page.touched, page.used);
        ++page.live;
    }
    std::memset(block, 0, dirty);
    return block;
}

void Release(void *block)
{
    if (!block)
        return;
    PageHeader *page = PageOf(block);
    const std::lock_guard lock(g_mutex);
    if (--page->live > 0)
        return;
    if (page == g_filling)
        page->used = kHeaderBytes; // filled again from its start, its pages already there
    else
        ::munmap(page, kPageBytes);
}

} // namespace SmallBlockPool
