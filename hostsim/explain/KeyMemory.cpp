#include "hostsim/explain/KeyMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

KeyMemory::~KeyMemory()
{
    for (const auto &[region, size] : m_regions)
        ::munmap(region, size);
}

char *KeyMemory::take(int bits)
{
    std::vector<char *> &given = m_given.at(std::size_t(bits));
    if (!given.empty()) {
        char *block = given.back();
        given.pop_back();
        return block;
    }
    const std::size_t size = std::size_t(1) << bits;
    if (std::size_t(m_end - m_next) < size)
        mapRegion(size);
    char *block = m_next;
    m_next += size;
    return block;
}

void KeyMemory::give(char *block, int bits)
{
    m_given.at(std::size_t(bits)).push_back(block);
}

// A region aligned to its huge pages, so that the kernel can back all of it with them.
// What is left of the region before it goes unused: only pages touched cost memory.
void KeyMemory::mapRegion(std::size_t atLeast)
{
    const std::size_t size = (atLeast + RegionSize - 1) / RegionSize * RegionSize;
    void *mapped = ::mmap(nullptr, size + RegionSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    auto *start = static_cast<char *>(mapped);
    const std::uintptr_t aligned = (reinterpret_cast<std::uintptr_t>(start) + RegionSize - 1) & ~std::uintptr_t(RegionSize - 1);
    auto *region = reinterpret_cast<char *>(aligned);
    if (region > start)
        ::munmap(start, std::size_t(region - start));
    if (region + size < start + size + RegionSize)
        ::munmap(region + size, std::size_t(start + size + RegionSize - (region + size)));
    ::madvise(region, size, MADV_HUGEPAGE);
    m_regions.emplace_back(region, size);
    m_next = region;
    m_end = region + size;
}
