#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

// The memory of one count of distinct keys, in blocks of a power of two bytes. A first
// count of a large table waits mostly for fresh memory: on a virtual machine each page
// the system clears costs microseconds. So the blocks come from regions mapped for the
// count and backed by huge pages where the system offers them (one clearing per 2 MB),
// a block given back is handed to the next that asks for its size (a key set that grows
// gives back what it outgrew), and everything goes back to the system with the memory.
// Throws std::bad_alloc when the system has none.
class KeyMemory
{
public:
    KeyMemory() = default;
    ~KeyMemory();
    KeyMemory(const KeyMemory &) = delete;
    KeyMemory &operator=(const KeyMemory &) = delete;

    // A block of 2^bits bytes (bits at most MaxBits), its content undefined.
    char *take(int bits);
    void give(char *block, int bits);

    static constexpr int MaxBits = 40;

private:
    static constexpr std::size_t RegionSize = std::size_t(2) << 20;

    void mapRegion(std::size_t atLeast);

    std::array<std::vector<char *>, MaxBits + 1> m_given;
    std::vector<std::pair<char *, std::size_t>> m_regions;
    char *m_next = nullptr;
    char *m_end = nullptr;
};
