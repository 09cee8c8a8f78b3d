#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class KeyMemory;

// The distinct keys of one key set: each key's bytes once, after its length, in one
// block, and a table open-addressed by the key's hash (a node per key would cost more
// than the count). A slot is one word: the upper half of the key's hash, whose upper
// bits also place it, and where its bytes are. Its memory comes from `memory`, which
// outlives it.
class KeySet
{
public:
    explicit KeySet(KeyMemory &memory);
    ~KeySet();
    KeySet(KeySet &&other) noexcept;
    KeySet(const KeySet &) = delete;
    KeySet &operator=(const KeySet &) = delete;
    KeySet &operator=(KeySet &&) = delete;

    // False when the key was there already.
    bool insert(std::string_view key);
    std::size_t size() const { return m_count; }

private:
    std::size_t place(std::uint32_t tag) const { return std::size_t(tag) >> (32 - m_slotBits); }
    std::string_view keyAt(std::uint32_t offset) const;
    void add(std::string_view key);
    void growSlots();

    KeyMemory *m_memory;
    std::uint64_t *m_slots = nullptr; // 0: empty
    int m_slotBits = 0;               // the table holds 2^m_slotBits slots
    char *m_bytes = nullptr;
    int m_byteBits = 0;
    std::size_t m_used = 0; // bytes
    std::size_t m_count = 0;
};
