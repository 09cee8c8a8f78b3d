#include "explain/memory/StepArena.h"

#include <atomic>
#include <cstdint>
#include <memory>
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
// The count of an arena whose scope is open: steps of it freed meanwhile on other
// threads cannot bring it to zero. The scope takes back what its build did not leave.
constexpr std::size_t openCount = SIZE_MAX / 2;

thread_local StepArena *t_current = nullptr;

// The steps freed while a Freeing is open, not yet counted off their arena.
struct Deferred
{
    StepArena::Blocks *arena = nullptr;
    std::size_t count = 0;
    int depth = 0; // the Freeings open
};
thread_local Deferred t_deferred;

// Before each step: its arena's blocks, null for the heap. Whoever frees a step knows its
// size: a step's class, a list's length.
struct alignas(StepArena::unitSize) Header
{
    StepArena::Blocks *arena;
};

// Room set aside: the next such room and this one's size, in its first words.
struct SetAside
{
    void *next;
    std::size_t size;
};

// The first bytes of every block: the block the arena took before it.
struct alignas(StepArena::unitSize) BlockLink
{
    char *previous;
};

BlockLink *linkOf(char *block)
{
    return reinterpret_cast<BlockLink *>(block);
}

// Room rounded up to keep what follows aligned.
std::size_t aligned(std::size_t size)
{
    return (size + alignof(Header) - 1) / alignof(Header) * alignof(Header);
}

Header *headerOf(void *step)
{
    return static_cast<Header *>(step) - 1;
}
} // namespace

struct alignas(StepArena::unitSize) StepArena::Blocks
{
    std::atomic<std::size_t> live{openCount};
    char *newest = nullptr;

    // Counts steps off; the last one freed gives every block back to the system.
    void drop(std::size_t count) noexcept
    {
        if (live.fetch_sub(count, std::memory_order_acq_rel) != count)
            return;
        for (char *block = newest; block;) {
            char *const previous = linkOf(block)->previous;
            STEP_UNPOISON(block, blockSize);
            BlockSupply::give(block);
            block = previous;
        }
    }
};

namespace {
void dropDeferred() noexcept
{
    StepArena::Blocks *const arena = std::exchange(t_deferred.arena, nullptr);
    const std::size_t count = std::exchange(t_deferred.count, 0);
    if (arena)
        arena->drop(count);
}
} // namespace

StepArena::Scope::Scope()
    : m_outer(t_current)
{
    t_current = &m_arena;
}

StepArena::Scope::~Scope()
{
    t_current = m_outer;
}

StepArena::~StepArena()
{
    if (m_blocks)
        m_blocks->drop(openCount - m_made);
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

void *StepArena::allocate(std::size_t size)
{
    const std::size_t total = sizeof(Header) + aligned(size);
    StepArena *arena = total <= largestFromBlocks ? t_current : nullptr;
    if (!arena)
        return std::construct_at(static_cast<Header *>(::operator new(total)), nullptr) + 1;
    void *room = arena->take(total);
    ++arena->m_made;
    return std::construct_at(static_cast<Header *>(room), arena->m_blocks) + 1;
}

void *StepArena::allocateText(std::size_t size)
{
    StepArena *arena = t_current;
    const std::size_t rounded = aligned(size);
    if (!arena || rounded > largestFromBlocks)
        return nullptr;
    return arena->bump(rounded);
}

void StepArena::release(void *step, std::size_t size) noexcept
{
    if (!step)
        return;
    Header *header = headerOf(step);
    const std::size_t total = sizeof(Header) + aligned(size);
    Blocks *arena = header->arena;
    if (!arena) {
        ::operator delete(header);
        return;
    }
    if (StepArena *current = t_current; current && arena == current->m_blocks) {
        // A step the build itself replaces leaves room for the next step of its size; a
        // list it grew, room to fill.
        --current->m_made;
        if (total > largestRecycled) {
            current->setAside(header, total);
            return;
        }
        current->recycle(header, total);
        STEP_POISON(header, total);
        return;
    }
    STEP_POISON(header, total);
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

void StepArena::recycle(void *room, std::size_t size)
{
    // The room's first word, where its arena was, links it to the room freed before.
    void *&head = m_recycled[size / unitSize];
    *static_cast<void **>(room) = head;
    head = room;
}

void StepArena::setAside(void *room, std::size_t size)
{
    static_assert(sizeof(SetAside) <= largestRecycled);
    std::construct_at(static_cast<SetAside *>(room), m_setAside, size);
    m_setAside = room;
    STEP_POISON(static_cast<SetAside *>(room) + 1, size - sizeof(SetAside));
}

bool StepArena::bumpIntoSetAside(std::size_t size)
{
    for (void **link = &m_setAside; *link; link = &static_cast<SetAside *>(*link)->next) {
        char *const room = static_cast<char *>(*link);
        const std::size_t roomSize = reinterpret_cast<SetAside *>(room)->size;
        if (roomSize < size)
            continue;
        *link = reinterpret_cast<SetAside *>(room)->next;
        STEP_UNPOISON(room, roomSize);
        m_next = room;
        m_end = room + roomSize;
        return true;
    }
    return false;
}

void *StepArena::take(std::size_t size)
{
    if (const std::size_t unit = size / unitSize; unit < m_recycled.size() && m_recycled[unit]) {
        void *room = m_recycled[unit];
        STEP_UNPOISON(room, size);
        m_recycled[unit] = *static_cast<void **>(room);
        return room;
    }
    return bump(size);
}

char *StepArena::bump(std::size_t size)
{
    if (std::size_t(m_end - m_next) < size && !bumpIntoSetAside(size))
        addBlock(size);
    char *taken = m_next;
    m_next += size;
    return taken;
}

void StepArena::addBlock(std::size_t atLeast)
{
    if (atLeast > largestFromBlocks)
        throw std::bad_alloc(); // no step or text comes near a block
    if (!m_build)
        m_build.emplace(BlockSupply::shared());
    char *const block = BlockSupply::shared().take();
    std::construct_at(reinterpret_cast<BlockLink *>(block), m_blocks ? m_blocks->newest : nullptr);
    m_next = block + sizeof(BlockLink);
    if (!m_blocks) {
        m_blocks = std::construct_at(reinterpret_cast<Blocks *>(m_next));
        m_next += sizeof(Blocks);
    }
    m_blocks->newest = block;
    m_end = block + blockSize;
}
