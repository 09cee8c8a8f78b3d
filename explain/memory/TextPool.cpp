/*
 * Hashes a text to one of the fixed slots and reuses the slot's text when hash and characters both
 * match, otherwise replaces it; clear empties every slot.
 */
#include "explain/memory/TextPool.h"

#include "explain/memory/TextHash.h"

PlanText TextPool::keep(QStringView text)
{
    if (text.isEmpty())
        return {};
    const size_t hash = textHash(text);
    Slot &slot = m_slots[hash % slotCount];
    if (slot.hash != hash || !sameText(slot.text.view(), text)) {
        slot.text = PlanText(text);
        slot.hash = hash;
    }
    return slot.text;
}

void TextPool::clear()
{
    m_slots.fill({});
}
