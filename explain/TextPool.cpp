#include "explain/TextPool.h"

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
    const size_t hash = slotHash(text);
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
