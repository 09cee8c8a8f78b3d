#include "explain/memory/BlockSupply.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <system_error>

namespace {
// Blocks of arenas that are gone, kept for the next build: a build that reuses them finds
// them in memory, not to be faulted in and cleared again.
constexpr std::size_t keptBlocks = 32;
// A fresh block may take the kernel as long to back as a build takes to fill it: two
// threads four blocks ahead keep up with a build where one thread falls behind.
constexpr std::size_t aheadBlocks = 4;
constexpr int preparers = 2;

// A mapped block aligned to its size, so that the kernel can back it with one huge page.
char *mapBlock()
{
    constexpr std::size_t size = BlockSupply::blockSize;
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

// Has the kernel back the whole block now, by writing to each page as the build would.
// A write fault takes only the block's own lock, where asking the kernel to populate the
// block holds the process's map lock all along and stops the build's own heap growth.
void populate(char *block)
{
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    for (std::size_t at = 0; at < BlockSupply::blockSize; at += page)
        static_cast<volatile char *>(block)[at] = 0;
}
} // namespace

BlockSupply::BlockSupply(std::size_t kept, std::size_t ahead)
    : m_kept(kept)
    , m_ahead(std::min(ahead, kept))
{
    try {
        m_first = std::thread([this] {
            startOthers();
            prepareAhead();
        });
    } catch (const std::system_error &) {
        // No thread to be had: the builds map their blocks themselves, as they would
        // whenever the threads fall behind.
    }
}

void BlockSupply::startOthers()
{
    // Starting a thread costs its starter a good part of a millisecond: the build that
    // made the supply starts one, and that one the rest.
    const std::lock_guard lock(m_mutex);
    try {
        for (int i = 1; i < preparers && !m_stopping; ++i)
            m_others.emplace_back([this] { prepareAhead(); });
    } catch (const std::system_error &) {
        // The threads started do the work.
    }
}

BlockSupply::~BlockSupply()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // Once the first has ended, no thread is started any more.
    if (m_first.joinable())
        m_first.join();
    for (std::thread &thread : m_others)
        thread.join();
    for (char *const block : m_waiting)
        munmap(block, blockSize);
}

BlockSupply &BlockSupply::shared()
{
    static BlockSupply *const supply = new BlockSupply(keptBlocks, aheadBlocks);
    return *supply;
}

char *BlockSupply::take()
{
    char *block = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        ++m_lent;
        if (!m_waiting.empty()) {
            block = m_waiting.back();
            m_waiting.pop_back();
        }
    }
    // Mapped before the threads are woken: their own mapping would hold it up.
    if (!block) {
        try {
            block = mapBlock();
        } catch (const std::bad_alloc &) {
            const std::lock_guard lock(m_mutex);
            --m_lent;
            throw;
        }
    }
    bool wake = false;
    {
        const std::lock_guard lock(m_mutex);
        m_taking = true;
        wake = wantsMore();
    }
    if (wake)
        m_wake.notify_all();
    return block;
}

void BlockSupply::give(char *block) noexcept
{
    {
        const std::lock_guard lock(m_mutex);
        --m_lent;
        if (m_waiting.size() + m_inPreparation < m_kept) {
            m_waiting.push_back(block);
            return;
        }
    }
    munmap(block, blockSize);
}

std::size_t BlockSupply::waiting() const
{
    const std::lock_guard lock(m_mutex);
    return m_waiting.size();
}

bool BlockSupply::preparing() const
{
    const std::lock_guard lock(m_mutex);
    return m_inPreparation > 0 || wantsMore();
}

bool BlockSupply::wantsMore() const
{
    // A block prepared beyond the bound would be handed back when the builds end.
    const std::size_t ready = m_waiting.size() + m_inPreparation;
    return m_taking && ready < m_ahead && m_lent + ready < m_kept;
}

void BlockSupply::prepareAhead()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || wantsMore(); });
        if (m_stopping)
            return;
        ++m_inPreparation;
        lock.unlock();
        char *block = nullptr;
        try {
            block = mapBlock();
            populate(block);
        } catch (const std::bad_alloc &) {
            // No memory now: the builds map their own blocks until one is given back.
        }
        lock.lock();
        --m_inPreparation;
        // Taken last: a block given back by a build may still be in the caches.
        if (block)
            m_waiting.insert(m_waiting.begin(), block);
        if (!block || !wantsMore())
            m_taking = false;
    }
}
