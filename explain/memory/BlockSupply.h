#pragma once

#include "platform/WorkerThread.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

// Where the step arenas get their blocks. While builds take blocks, a thread of its own
// maps the next few and has the kernel back them, so that a build does not stop at every
// block to have a fresh huge page cleared. Nothing outlives the builds and plans: a block
// given back goes back to the system, and what was prepared and not taken goes back when
// the last build ends. Safe to use from any number of threads.
class BlockSupply
{
public:
    // The size of a huge page: the kernel backs each block with one page.
    static constexpr std::size_t blockSize = 2 * 1024 * 1024;

    // Prepares up to `ahead` blocks while builds take them. Outlives its builds, whose
    // end hands back what was prepared: going, it only stops its thread.
    explicit BlockSupply(std::size_t ahead);
    BlockSupply(const BlockSupply &) = delete;
    BlockSupply &operator=(const BlockSupply &) = delete;

    // The supply of the step arenas.
    static BlockSupply &shared();

    // A build running: blocks are prepared for the builds while one is held; when the
    // last is dropped, the blocks prepared and not taken go back to the system.
    class Build
    {
    public:
        explicit Build(BlockSupply &supply);
        ~Build();
        Build(const Build &) = delete;
        Build &operator=(const Build &) = delete;

    private:
        BlockSupply &m_supply;
    };

    // A block in memory, aligned to its size: a prepared one, or one mapped now when
    // none waits. Throws std::bad_alloc when the system has no memory for it.
    char *take();
    // Hands a block back to the system.
    static void give(char *block) noexcept;

    // The blocks prepared and not yet taken, and whether more are being prepared.
    std::size_t waiting() const;
    bool preparing() const;

private:
    void prepareAhead(std::stop_token stop);
    bool wantsMore() const;

    const std::size_t m_ahead;
    mutable std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::vector<char *> m_waiting;
    std::size_t m_inPreparation = 0;
    int m_builds = 0;
    bool m_taking = false; // a block was taken since the thread last had enough ready
    WorkerThread m_preparer; // last: started once the rest is made, stopped first
};
