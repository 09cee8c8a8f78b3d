#include "explain/memory/StepArena.h"

#include "explain/memory/BlockSupply.h"

#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define STEP_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define STEP_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define STEP_POISON(address, size) ((void)(address), (void)(size))
#define STEP_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace {
constexpr std::size_t blockSize = BlockSupply::blockSize;
// Room beyond this comes from the heap even in a build: a long list or text would waste
// the rest of a block.
constexpr std::size_t largestFromBlocks = blockSize / 4;

thread_local StepArena *t_current = nullptr;

// The steps freed while a Freeing is open, not yet counted off their arena.
struct Deferred
{
    StepArena *arena = nullptr;
    std::size_t count = 0;
    int depth = 0; // the Freeings open
};
thread_local Deferred t_deferred;

// Before each step: its arena (null for the heap) and its size, 16 bytes to keep the
// step aligned as the heap would.
struct alignas(StepArena::unitSize) Header
{
    StepArena *arena;
    std::size_t size;
};

// Room rounded up to keep what follows aligned as the heap would.
std::size_t aligned(std::size_t size)
{
    return (size + alignof(Header) - 1) / alignof(Header) * alignof(Header);
}

Header *headerOf(void *step)
{
    return static_cast<Header *>(step) - 1;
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
    m_arena->drop(1 + m_arena->m_credit);
}

StepArena::Freeing::Freeing() noexcept
{
    ++t_deferred.depth;
}

StepArena::Freeing::~Freeing()
{
    if (--t_deferred.depth == 0)
        dropDeferred();
}

StepArena::~StepArena()
{
    for (char *const block : m_blocks) {
        STEP_UNPOISON(block, blockSize);
        BlockSupply::shared().give(block);
    }
}

void *StepArena::allocate(std::size_t size)
{
    const std::size_t total = sizeof(Header) + aligned(size);
    StepArena *arena = total <= largestFromBlocks ? t_current : nullptr;
    void *memory = arena ? arena->take(total) : ::operator new(total);
    auto *header = static_cast<Header *>(memory);
    *header = {arena, total};
    return header + 1;
}

void *StepArena::allocateText(std::size_t size)
{
    StepArena *arena = t_current;
    const std::size_t rounded = aligned(size);
    if (!arena || rounded > largestFromBlocks)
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
    if (arena == t_current) {
        // A step the build itself replaces leaves room for the next step of its size,
        // and goes back to the credit: the arena cannot end while its scope is open.
        if (header->size <= largestRecycled)
            arena->recycle(header);
        STEP_POISON(header, header->size);
        ++arena->m_credit;
        return;
    }
    STEP_POISON(header, header->size);
    if (t_deferred.depth == 0) {
        arena->drop(1);
        return;
    }
    if (arena != t_deferred.arena) {
        dropDeferred();
        t_deferred.arena = arena;
    }
    ++t_deferred.count;
}

void StepArena::recycle(void *memory)
{
    // The room's first word, where its arena was, links it to the room freed before.
    void *&head = m_recycled[static_cast<Header *>(memory)->size / unitSize];
    *static_cast<void **>(memory) = head;
    head = memory;
}

void *StepArena::take(std::size_t size)
{
    if (const std::size_t unit = size / unitSize; unit < m_recycled.size() && m_recycled[unit]) {
        void *memory = m_recycled[unit];
        STEP_UNPOISON(memory, size);
        m_recycled[unit] = *static_cast<void **>(memory);
        count();
        return memory;
    }
    char *taken = bump(size);
    count();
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
    char *const start = BlockSupply::shared().take();
    m_blocks.push_back(start);
    m_next = start;
    m_end = start + blockSize;
}

void StepArena::count()
{
    // Counting each step on the shared count would cost a locked add per step: the
    // build counts them against a credit taken in bulk instead.
    constexpr std::size_t creditTaken = 4096;
    if (m_credit == 0) {
        m_live.fetch_add(creditTaken, std::memory_order_relaxed);
        m_credit = creditTaken;
    }
    --m_credit;
}

void StepArena::dropDeferred() noexcept
{
    StepArena *const arena = std::exchange(t_deferred.arena, nullptr);
    const std::size_t count = std::exchange(t_deferred.count, 0);
    if (arena)
        arena->drop(count);
}

void StepArena::drop(std::size_t count) noexcept
{
    if (m_live.fetch_sub(count, std::memory_order_acq_rel) == count)
        delete this;
}
