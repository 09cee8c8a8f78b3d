#include "explain/TextPool.h"

#include <algorithm>

namespace {
// Only picks a slot and spares most comparisons of texts: a quick hash of the
// characters does.
size_t slotHash(QStringView text)
{
    size_t hash = 2166136261u;
    for (const QChar c : text)
        hash = (hash ^ c.unicode()) * 16777619u;
    return hash;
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
