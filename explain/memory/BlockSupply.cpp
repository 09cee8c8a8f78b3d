#include "explain/memory/BlockSupply.h"

#include "platform/RowBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <new>

namespace {
// One block ready keeps the build from waiting for the kernel to back a block: the
// thread backs the next in a fraction of the time the build takes to fill one. More
// would only be handed back unused when the build ends, after counting in its peak.
constexpr std::size_t aheadBlocks = 1;

// A mapped block aligned to its size, so that the kernel can back it with one huge page.
static_assert(BlockSupply::blockSize == std::size_t(RowBlock::HugeSize));
char *mapBlock()
{
    char *const block = RowBlock::mapAligned(qsizetype(BlockSupply::blockSize));
    if (!block)
        throw std::bad_alloc();
    return block;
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

BlockSupply::BlockSupply(std::size_t ahead)
    : m_ahead(ahead)
    , m_preparer([this](std::stop_token stop) { prepareAhead(stop); })
{
}

BlockSupply &BlockSupply::shared()
{
    static BlockSupply supply(aheadBlocks);
    return supply;
}

BlockSupply::Build::Build(BlockSupply &supply)
    : m_supply(supply)
{
    const std::lock_guard lock(m_supply.m_mutex);
    ++m_supply.m_builds;
}

BlockSupply::Build::~Build()
{
    std::vector<char *> unused;
    {
        const std::lock_guard lock(m_supply.m_mutex);
        if (--m_supply.m_builds == 0) {
            unused.swap(m_supply.m_waiting);
            m_supply.m_taking = false;
        }
    }
    for (char *const block : unused)
        give(block);
}

char *BlockSupply::take()
{
    char *block = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_waiting.empty()) {
            block = m_waiting.back();
            m_waiting.pop_back();
        }
    }
    // Mapped before the thread is woken: its own mapping would hold it up.
    if (!block)
        block = mapBlock();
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
    return m_taking && m_builds > 0 && m_waiting.size() + m_inPreparation < m_ahead;
}

void BlockSupply::prepareAhead(std::stop_token stop)
{
    std::unique_lock lock(m_mutex);
    while (m_wake.wait(lock, stop, [this] { return wantsMore(); })) {
        ++m_inPreparation;
        lock.unlock();
        char *block = nullptr;
        try {
            block = mapBlock();
            populate(block);
        } catch (const std::bad_alloc &) {
            // No memory now: the builds map their own blocks.
        }
        lock.lock();
        --m_inPreparation;
        if (block && m_builds > 0) {
            m_waiting.push_back(block);
        } else if (block) {
            give(block); // the builds ended meanwhile: nothing is kept for later ones
        }
        if (!block || !wantsMore())
            m_taking = false;
    }
}
