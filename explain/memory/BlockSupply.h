#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

// Where the step arenas get their blocks. It keeps the blocks of arenas that are gone for
// the next build, up to a bound, and while builds take blocks two threads of its own map
// the next few and have the kernel back them, so that a first build does not stop at
// every block to have a fresh huge page cleared. Safe to use from any number of threads.
class BlockSupply
{
public:
    // The size of a huge page: the kernel backs each block with one page.
    static constexpr std::size_t blockSize = 2 * 1024 * 1024;

    // Keeps at most `kept` blocks waiting. Once a block has been taken, it prepares up
    // to `ahead` of them, as long as those lent and those waiting stay within `kept`.
    BlockSupply(std::size_t kept, std::size_t ahead);
    // Stops the threads and hands every waiting block back to the system.
    ~BlockSupply();
    BlockSupply(const BlockSupply &) = delete;
    BlockSupply &operator=(const BlockSupply &) = delete;

    // The supply of the step arenas: never destroyed, so that a plan freed while the
    // program ends still gives its blocks back, and its threads never hold up the exit.
    static BlockSupply &shared();

    // A block in memory, aligned to its size: a waiting one, or one mapped now when none
    // waits. Throws std::bad_alloc when the system has no memory for it.
    char *take();
    // Keeps the block for a later take, or hands it back to the system beyond the bound.
    void give(char *block) noexcept;

    // The blocks waiting to be taken, and whether more are being prepared.
    std::size_t waiting() const;
    bool preparing() const;

private:
    void startOthers();
    void prepareAhead();
    bool wantsMore() const;

    const std::size_t m_kept;
    const std::size_t m_ahead;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<char *> m_waiting;
    std::size_t m_inPreparation = 0;
    std::size_t m_lent = 0; // taken and not yet given back
    bool m_taking = false; // a block was taken since the threads last had enough ready
    bool m_stopping = false;
    std::thread m_first;
    std::vector<std::thread> m_others; // started by the first
};
