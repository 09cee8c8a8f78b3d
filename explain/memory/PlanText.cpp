/*
 * Makes the record behind a PlanText, in the thread's step arena when one is open and otherwise on
 * the heap behind an atomic count, and frees a counted record when its last holder lets go.
 */
#include "explain/memory/PlanText.h"

#include "explain/memory/StepArena.h"

#include <atomic>
#include <cstring>
#include <new>

namespace {
using Count = std::atomic<qsizetype>;

// Room before an owned record for its count, keeping the record aligned.
constexpr std::size_t countRoom = alignof(std::max_align_t);
static_assert(sizeof(Count) <= countRoom);

Count &countOf(std::uintptr_t record)
{
    return *reinterpret_cast<Count *>(record - countRoom);
}
} // namespace

PlanText::PlanText(QStringView text)
{
    if (text.isEmpty())
        return;
    // The record's size field plus the characters and a closing nul: for "ab", offsetof(Record,
    // chars) plus 6 bytes.
    const std::size_t bytes = offsetof(Record, chars) + sizeof(char16_t) * std::size_t(text.size() + 1);
    void *memory = StepArena::allocateText(bytes);
    std::uintptr_t owned = 0;
    // Null outside a scope or for too long a text: the record then goes on the heap after
    // countRoom bytes holding the count, set to one for this holder.
    if (!memory) {
        char *const start = static_cast<char *>(::operator new(countRoom + bytes));
        new (start) Count(1);
        memory = start + countRoom;
        owned = ownedBit;
    }
    auto *const made = static_cast<Record *>(memory);
    made->size = qint32(text.size());
    std::memcpy(made->chars, text.utf16(), sizeof(char16_t) * std::size_t(text.size()));
    made->chars[text.size()] = u'\0';
    // The record's alignment keeps the low bit free to mark a counted record.
    m_bits = reinterpret_cast<std::uintptr_t>(made) | owned;
}

void PlanText::retainOwned() const noexcept
{
    countOf(m_bits & ~ownedBit).fetch_add(1, std::memory_order_relaxed);
}

void PlanText::releaseOwned() noexcept
{
    const std::uintptr_t record = m_bits & ~ownedBit;
    // The holder that takes the count from one to zero destroys it and frees the memory from its
    // start, countRoom before the record.
    if (countOf(record).fetch_sub(1, std::memory_order_acq_rel) == 1) {
        countOf(record).~Count();
        ::operator delete(reinterpret_cast<char *>(record - countRoom));
    }
    m_bits = 0;
}
