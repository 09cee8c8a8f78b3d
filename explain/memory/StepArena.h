#pragma once

#include "explain/memory/BlockSupply.h"

#include <array>
#include <cstddef>
#include <optional>

// Where plan steps live. While a Scope is open on a thread, the steps made on it come
// from one arena in large blocks; the blocks go back at once when the last of those steps
// is freed, whoever frees it and whenever. Outside a scope a step comes from the general
// heap. A build makes hundreds of thousands of steps: in blocks they cost no allocation
// each and lie side by side for the freeing that walks them all. The build's own lists
// take their room here too (StepArenaAllocator).
class StepArena
{
public:
    class Scope;

    // Room comes in words, the widest alignment of what lives here: pointers, counts and
    // texts. Room freed while the scope is open is used again for steps of its size, up
    // to this size; larger room is filled anew.
    static constexpr std::size_t unitSize = 8;
    static constexpr std::size_t largestRecycled = 1024;

    // While one is open on a thread, the steps freed on it outside their build are
    // counted off their arena in one go when it closes, not one locked subtraction each:
    // freeing a plan frees its steps by the hundred thousand.
    class Freeing
    {
    public:
        Freeing() noexcept;
        ~Freeing();
        Freeing(const Freeing &) = delete;
        Freeing &operator=(const Freeing &) = delete;
    };

    static void *allocate(std::size_t size);
    // size as allocate was asked for it.
    static void release(void *step, std::size_t size) noexcept;
    // Room for a text the steps keep, given back with the arena's blocks; null outside a
    // scope and for a text longer than a quarter of a block.
    static void *allocateText(std::size_t size);

    // What outlives the scope, kept in the arena's first block: the count of its steps.
    struct Blocks;

private:
    StepArena() = default;
    ~StepArena();
    StepArena(const StepArena &) = delete;
    StepArena &operator=(const StepArena &) = delete;

    void *take(std::size_t size);
    char *bump(std::size_t size);
    void recycle(void *room, std::size_t size);
    void setAside(void *room, std::size_t size);
    bool bumpIntoSetAside(std::size_t size);
    void addBlock(std::size_t atLeast);

    Blocks *m_blocks = nullptr; // none until the first step or text
    char *m_lastBlock = nullptr;
    char *m_next = nullptr;
    char *m_end = nullptr;
    // Room left by steps freed while the scope is open, by size in units: a take looks
    // at one list only. Each list runs through the freed room itself, so recycling
    // grows nothing.
    std::array<void *, largestRecycled / unitSize + 1> m_recycled{};
    // Larger room freed while the scope is open, the old room of a list that grew: once
    // the current block is full, steps and texts fill it before a new block is taken.
    // Linked through the rooms, as the recycled room is.
    void *m_setAside = nullptr;
    // The steps made and not freed in the build, counted here and settled once with
    // the shared count when the scope closes.
    std::size_t m_made = 0;
    std::optional<BlockSupply::Build> m_build; // held from the first block on
};

class StepArena::Scope
{
public:
    Scope();
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    StepArena m_arena;
    StepArena *m_outer;
};
