#include "explain/StepArena.h"

#include <sys/mman.h>

#include <algorithm>
#include <mutex>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define STEP_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define STEP_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define STEP_POISON(address, size) ((void)(address), (void)(size))
#define STEP_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace {
// Every block is the size of a huge page, so that the kernel backs it with one page,
// faulted in and cleared at once: a build's first blocks come as fast as its last, and
// a short plan takes one block.
constexpr std::size_t blockSize = 2 * 1024 * 1024;

// Blocks of arenas that are gone, kept for the next build up to a bound: a build that
// reuses them finds them in memory, not to be faulted in and cleared again.
constexpr std::size_t keptBlocks = 32;

thread_local StepArena *t_current = nullptr;

// Before each step: its arena (null for the heap) and its size, 16 bytes to keep the
// step aligned as the heap would.
struct alignas(16) Header
{
    StepArena *arena;
    std::size_t size;
};

Header *headerOf(void *step)
{
    return static_cast<Header *>(step) - 1;
}

// A mapped block aligned to its size, so that the kernel can back it with one huge page.
char *mapAligned(std::size_t size)
{
    void *mapped = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                        -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    char *start = static_cast<char *>(mapped);
    char *aligned = reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(start) + size - 1)
                                             & ~(std::uintptr_t(size) - 1));
    if (aligned > start)
        munmap(start, std::size_t(aligned - start));
    if (char *end = aligned + size; end < start + 2 * size)
        munmap(end, std::size_t(start + 2 * size - end));
    madvise(aligned, size, MADV_HUGEPAGE);
    return aligned;
}

class SpareBlocks
{
public:
    char *take()
    {
        const std::lock_guard lock(m_mutex);
        if (m_blocks.empty())
            return nullptr;
        char *block = m_blocks.back();
        m_blocks.pop_back();
        return block;
    }

    bool give(char *block)
    {
        const std::lock_guard lock(m_mutex);
        if (m_blocks.size() >= keptBlocks)
            return false;
        m_blocks.push_back(block);
        return true;
    }

private:
    std::mutex m_mutex;
    std::vector<char *> m_blocks;
};

SpareBlocks &spareBlocks()
{
    // Never destroyed: a plan freed while the program ends still gives its blocks here.
    static SpareBlocks *const spare = new SpareBlocks;
    return *spare;
}
} // namespace

StepArena::Scope::Scope()
    : m_arena(new StepArena)
    , m_outer(t_current)
{
    t_current = m_arena;
}

StepArena::Scope::~Scope()
{
    t_current = m_outer;
    m_arena->drop();
}

StepArena::~StepArena()
{
    for (char *const block : m_blocks) {
        STEP_UNPOISON(block, blockSize);
        if (!spareBlocks().give(block))
            munmap(block, blockSize);
    }
}

void *StepArena::allocate(std::size_t size)
{
    const std::size_t rounded = (size + alignof(Header) - 1) / alignof(Header) * alignof(Header);
    const std::size_t total = sizeof(Header) + rounded;
    StepArena *arena = t_current;
    void *memory = arena ? arena->take(total) : ::operator new(total);
    auto *header = static_cast<Header *>(memory);
    *header = {arena, total};
    return header + 1;
}

void *StepArena::allocateText(std::size_t size)
{
    StepArena *arena = t_current;
    const std::size_t rounded = (size + alignof(Header) - 1) / alignof(Header) * alignof(Header);
    if (!arena || rounded > blockSize)
        return nullptr;
    return arena->bump(rounded);
}

void StepArena::release(void *step) noexcept
{
    if (!step)
        return;
    Header *header = headerOf(step);
    StepArena *arena = header->arena;
    if (!arena) {
        ::operator delete(header);
        return;
    }
    // A step the build itself replaces leaves room for the next step of its size.
    if (arena == t_current)
        arena->recycle(header);
    STEP_POISON(header, header->size);
    arena->drop();
}

void StepArena::recycle(void *memory)
{
    const std::size_t size = static_cast<Header *>(memory)->size;
    const auto same = std::find_if(m_recycled.begin(), m_recycled.end(),
                                   [size](const Recycled &room) { return room.size == size; });
    if (same != m_recycled.end())
        same->free.push_back(memory);
    else
        m_recycled.push_back({size, {memory}});
}

void *StepArena::take(std::size_t size)
{
    for (Recycled &room : m_recycled) {
        if (room.size == size && !room.free.empty()) {
            void *memory = room.free.back();
            room.free.pop_back();
            STEP_UNPOISON(memory, size);
            m_live.fetch_add(1, std::memory_order_relaxed);
            return memory;
        }
    }
    char *taken = bump(size);
    m_live.fetch_add(1, std::memory_order_relaxed);
    return taken;
}

char *StepArena::bump(std::size_t size)
{
    if (std::size_t(m_end - m_next) < size)
        addBlock(size);
    char *taken = m_next;
    m_next += size;
    return taken;
}

void StepArena::addBlock(std::size_t atLeast)
{
    if (atLeast > blockSize)
        throw std::bad_alloc(); // no step comes near a block
    m_blocks.reserve(m_blocks.size() + 1);
    char *start = spareBlocks().take();
    if (!start)
        start = mapAligned(blockSize);
    m_blocks.push_back(start);
    m_next = start;
    m_end = start + blockSize;
}

void StepArena::drop() noexcept
{
    if (m_live.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}
