#pragma once

#include "explain/memory/StepArena.h"

#include <cstddef>
#include <vector>

// An allocator for the build's own lists: while a build runs their room comes from its
// step arena, whose blocks are faulted in ahead of the build, instead of heap the
// first build of a process would have the kernel clear page by page. Room lives as
// steps do (see StepArena): a list may outlive the build.
template<class T>
struct StepArenaAllocator
{
    using value_type = T;

    StepArenaAllocator() = default;
    template<class U>
    StepArenaAllocator(const StepArenaAllocator<U> &) noexcept
    {
    }

    static_assert(alignof(T) <= StepArena::unitSize);

    T *allocate(std::size_t n) { return static_cast<T *>(StepArena::allocate(n * sizeof(T))); }
    void deallocate(T *room, std::size_t n) noexcept { StepArena::release(room, n * sizeof(T)); }

    friend bool operator==(const StepArenaAllocator &, const StepArenaAllocator &) { return true; }
};

// A list a build fills: in the step arena while the build runs, on the heap otherwise.
template<class T>
using StepList = std::vector<T, StepArenaAllocator<T>>;
