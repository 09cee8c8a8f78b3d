#include "explain/TextPool.h"

#include "explain/TextHash.h"

#include <cstring>

namespace {
// The texts are short: a plain comparison of the characters beats a general one.
bool sameText(const PlanText &kept, QStringView text)
{
    return kept.size() == text.size()
           && std::memcmp(kept.data(), text.utf16(), sizeof(char16_t) * size_t(text.size())) == 0;
}
} // namespace

PlanText TextPool::keep(QStringView text)
{
    if (text.isEmpty())
        return {};
    const size_t hash = textHash(text);
    Slot &slot = m_slots[hash % slotCount];
    if (slot.hash != hash || !sameText(slot.text, text)) {
        slot.text = PlanText(text);
        slot.hash = hash;
    }
    return slot.text;
}

void TextPool::clear()
{
    m_slots.fill({});
}
