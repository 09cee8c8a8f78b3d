#include "explain/TextPool.h"

namespace {
// Only picks a slot: a quick hash of the characters does.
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
    QString &slot = m_slots[slotHash(text) % slotCount];
    if (slot != text)
        slot = text.toString();
    return slot;
}
