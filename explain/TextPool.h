#pragma once

#include <QString>
#include <QStringView>

#include <array>

// The texts one build keeps in its steps, shared where they repeat: a name that many
// messages repeat becomes one string shared by the steps that show it, not a copy per
// step. It remembers the texts it made last, one for each of a fixed number of slots
// chosen by the text's hash, so that a lookup costs one hash and one comparison and the
// pool never grows; a text whose slot holds another is simply made anew.
class TextPool
{
public:
    // The text as a string, shared with an equal one made before where the pool still
    // holds it; null when empty.
    QString keep(QStringView text);

private:
    static constexpr size_t slotCount = 1024;
    std::array<QString, slotCount> m_slots;
};
