#pragma once

#include <QString>
#include <QStringView>

#include <array>

// The texts one build keeps in its steps, shared where they repeat: a name that many
// messages repeat becomes one string shared by the steps that show it, not a copy per
// step. It remembers the texts it made last, one for each of a fixed number of slots
// chosen by the text's hash, so that a lookup costs one hash and one comparison and the
// pool never grows; a text whose slot holds another is simply made anew.
//
// New texts are written side by side into large counted blocks, each text a string
// that shares its block: a build makes no allocation per text, and copying or freeing
// any of them counts on the one block header, which stays in cache. A text keeps its
// block alive wherever it is copied to, so it is never left pointing at freed memory;
// a string that alone holds its block may be changed in place, as the block's other
// texts are then gone.
class TextPool
{
public:
    TextPool() = default;
    TextPool(const TextPool &) = delete;
    TextPool &operator=(const TextPool &) = delete;

    // The text as a string, shared with an equal one made before where the pool still
    // holds it; null when empty.
    QString keep(QStringView text);

private:
    static constexpr size_t slotCount = 1024;
    // Characters a block holds; a text of more than a quarter of that gets its own.
    static constexpr qsizetype blockCharacters = 16 * 1024 - 16;

    struct Slot
    {
        QString text;
        size_t hash = 0;
    };

    QString store(QStringView text);

    std::array<Slot, slotCount> m_slots;
    QString m_block; // holds the block being filled
    char16_t *m_next = nullptr;
    qsizetype m_room = 0;
};
