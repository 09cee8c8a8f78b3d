#include "explain/TextPool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
// Only picks a slot and spares most comparisons of texts: a quick hash of the
// characters, four at a time, does.
size_t slotHash(QStringView text)
{
    constexpr std::uint64_t factor = 0x9e3779b97f4a7c15u;
    const char16_t *at = text.utf16();
    qsizetype left = text.size();
    std::uint64_t hash = std::uint64_t(left) * factor;
    for (; left >= 4; at += 4, left -= 4) {
        std::uint64_t four;
        std::memcpy(&four, at, sizeof four);
        hash = (hash ^ four) * factor;
    }
    if (left > 0) {
        std::uint64_t rest = 0;
        for (; left > 0; ++at, --left)
            rest = rest << 16 | *at;
        hash = (hash ^ rest) * factor;
    }
    return size_t(hash ^ (hash >> 32));
}
} // namespace

QString TextPool::keep(QStringView text)
{
    if (text.isEmpty())
        return {};
    const size_t hash = slotHash(text);
    Slot &slot = m_slots[hash % slotCount];
    if (slot.hash != hash || slot.text != text) {
        slot.text = store(text);
        slot.hash = hash;
    }
    return slot.text;
}

QString TextPool::store(QStringView text)
{
    const qsizetype size = text.size();
    if (size > blockCharacters / 4)
        return text.toString();
    if (m_room < size + 1) {
        m_block = QString(blockCharacters, Qt::Uninitialized);
        m_next = m_block.data_ptr().data();
        m_room = blockCharacters + 1; // with the block's own terminating nul
    }
    char16_t *const start = m_next;
    std::copy_n(text.utf16(), size, start);
    start[size] = u'\0'; // strings end in a nul, as every reader of utf16() expects
    m_next += size + 1;
    m_room -= size + 1;
    QArrayData *const block = m_block.data_ptr().d_ptr();
    block->ref();
    return QString(QStringPrivate(static_cast<QTypedArrayData<char16_t> *>(block), start, size));
}
