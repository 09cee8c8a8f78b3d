#pragma once

#include <QtGlobal>

#include <atomic>

// The memory that all selects of a host hold at once for rows they send when they end
// (see RowSender): past it, the select that would go beyond ends with a message.
class HeldRowBudget
{
public:
    explicit HeldRowBudget(qint64 most)
        : m_most(most)
    {
    }

    // False, reserving nothing, when the bytes would pass the budget.
    bool reserve(qint64 bytes)
    {
        qint64 held = m_held.load();
        do {
            if (held + bytes > m_most)
                return false;
        } while (!m_held.compare_exchange_weak(held, held + bytes));
        return true;
    }
    void release(qint64 bytes) { m_held -= bytes; }
    qint64 held() const { return m_held; }

private:
    const qint64 m_most;
    std::atomic<qint64> m_held{0};
};
