/*
 * Keeps a set of distinct strings. insert hashes a key and probes the slot table linearly from the
 * slot its tag places it at; on a miss, add stores the key's length and bytes at the end of one
 * byte block. The slot table and the byte block are both power-of-two blocks taken from the shared
 * KeyMemory. Each is given back when outgrown or on destruction, at the same bits it was taken
 * with.
 */
#include "hostsim/explain/KeySet.h"

#include "hostsim/explain/KeyMemory.h"

#include <cstring>
#include <functional>
#include <utility>

namespace {

// The slot table starts at 64 slots of 8 bytes, taken as a block of 2^(6+3) bytes, and the byte
// block starts at 1024 bytes.
constexpr int FirstSlotBits = 6;
constexpr int FirstByteBits = 10;
constexpr std::size_t LengthBytes = sizeof(std::uint32_t);

} // namespace

KeySet::KeySet(KeyMemory &memory)
    : m_memory(&memory)
{
}

KeySet::~KeySet()
{
    // Slots are 8 bytes each, so the table's block has m_slotBits + 3 bits, the size growSlots
    // took it at.
    if (m_slots)
        m_memory->give(reinterpret_cast<char *>(m_slots), m_slotBits + 3);
    if (m_bytes)
        m_memory->give(m_bytes, m_byteBits);
}

// The moved-from set is left with null blocks and a zero count, so its destructor gives nothing
// back.
KeySet::KeySet(KeySet &&other) noexcept
    : m_memory(other.m_memory)
    , m_slots(std::exchange(other.m_slots, nullptr))
    , m_slotBits(other.m_slotBits)
    , m_bytes(std::exchange(other.m_bytes, nullptr))
    , m_byteBits(other.m_byteBits)
    , m_used(other.m_used)
    , m_count(std::exchange(other.m_count, 0))
{
}

bool KeySet::insert(std::string_view key)
{
    // The table is kept at most half full. With 64 slots holding 32 keys, the next key gives
    // (32+1)*2 = 66 > 64, so the table first doubles to 128.
    if ((m_count + 1) * 2 > (std::size_t(1) << m_slotBits) || !m_slots)
        growSlots();
    const auto tag = std::uint32_t(std::hash<std::string_view>()(key) >> 32);
    const std::size_t mask = (std::size_t(1) << m_slotBits) - 1;
    for (std::size_t at = place(tag);; at = (at + 1) & mask) {
        const std::uint64_t slot = m_slots[at];
        if (slot == 0) {
            // The tag sits in the upper half. The offset is stored plus one, so a filled slot is
            // never 0, the empty mark.
            m_slots[at] = std::uint64_t(tag) << 32 | std::uint32_t(m_used + 1);
            add(key);
            return true;
        }
        // Tags are compared first, so a key's bytes are read only when the hash halves agree.
        if (std::uint32_t(slot >> 32) == tag && keyAt(std::uint32_t(slot) - 1) == key)
            return false;
    }
}

std::string_view KeySet::keyAt(std::uint32_t offset) const
{
    std::uint32_t length = 0;
    // The length is copied out rather than read in place because it may start at any byte.
    std::memcpy(&length, m_bytes + offset, LengthBytes);
    return {m_bytes + offset + LengthBytes, length};
}

void KeySet::add(std::string_view key)
{
    const std::size_t needed = m_used + LengthBytes + key.size();
    if (!m_bytes || needed > (std::size_t(1) << m_byteBits)) {
        // Bits double, then grow further while still short. A 2000-byte key into an empty set
        // needs 2004 bytes, so bits go from 10 to 11.
        int bits = m_bytes ? m_byteBits + 1 : FirstByteBits;
        while ((std::size_t(1) << bits) < needed)
            ++bits;
        char *bigger = m_memory->take(bits);
        if (m_bytes) {
            std::memcpy(bigger, m_bytes, m_used);
            m_memory->give(m_bytes, m_byteBits);
        }
        m_bytes = bigger;
        m_byteBits = bits;
    }
    const auto length = std::uint32_t(key.size());
    std::memcpy(m_bytes + m_used, &length, LengthBytes);
    std::memcpy(m_bytes + m_used + LengthBytes, key.data(), key.size());
    m_used = needed;
    ++m_count;
}

// The slots are placed again by the tags they hold: no key is hashed twice.
void KeySet::growSlots()
{
    std::uint64_t *old = m_slots;
    const int oldBits = m_slotBits;
    m_slotBits = old ? oldBits + 1 : FirstSlotBits;
    m_slots = reinterpret_cast<std::uint64_t *>(m_memory->take(m_slotBits + 3));
    // take leaves the content undefined and a zero slot means empty, so the new table is cleared
    // before use.
    std::memset(m_slots, 0, sizeof(std::uint64_t) << m_slotBits);
    if (!old)
        return;
    const std::size_t mask = (std::size_t(1) << m_slotBits) - 1;
    for (std::size_t i = 0; i < (std::size_t(1) << oldBits); ++i) {
        if (old[i] == 0)
            continue;
        // One more slot bit adds one low bit to place, so an entry lands at twice its old index or
        // the next one, before probing.
        std::size_t at = place(std::uint32_t(old[i] >> 32));
        while (m_slots[at] != 0)
            at = (at + 1) & mask;
        m_slots[at] = old[i];
    }
    m_memory->give(reinterpret_cast<char *>(old), oldBits + 3);
}
