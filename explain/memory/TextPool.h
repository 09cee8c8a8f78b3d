#pragma once

#include "explain/memory/PlanText.h"

#include <QStringView>

#include <array>

// The texts one build keeps in its steps, shared where they repeat: a name that many
// messages repeat becomes one text shared by the steps that show it, not a copy per
// step. It remembers the texts it made last, one for each of a fixed number of slots
// chosen by the text's hash, so that a lookup costs one hash and one comparison and the
// pool never grows; a text whose slot holds another is simply made anew.
//
// Texts kept while a build runs lie in the build's arena: the pool forgets them when the
// next build starts.
class TextPool
{
public:
    TextPool() = default;
    TextPool(const TextPool &) = delete;
    TextPool &operator=(const TextPool &) = delete;

    // The text as the steps keep it, shared with an equal one made before where the pool
    // still holds it; empty when empty.
    PlanText keep(QStringView text);
    void clear();

private:
    static constexpr size_t slotCount = 1024;

    struct Slot
    {
        PlanText text;
        size_t hash = 0;
    };

    std::array<Slot, slotCount> m_slots;
};
