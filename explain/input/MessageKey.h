#pragma once

#include <QStringView>
#include <QtGlobal>

#include <string_view>

// A message identifier ("CPI4321") packed into a number, so that the builder's tables of
// identifiers compare numbers, not texts. Up to eight characters fit; a text longer than
// that, or with a character that is nul or beyond Latin-1, packs to 0, which no
// identifier in a table has. A literal identifier packs while compiling.
consteval quint64 messageKey(std::string_view id)
{
    if (id.size() > 8)
        return 0;
    quint64 key = 0;
    for (const char c : id) {
        if (c == 0)
            return 0;
        key = key << 8 | quint8(c);
    }
    return key;
}

inline quint64 messageKey(QStringView id)
{
    if (id.size() > 8)
        return 0;
    quint64 key = 0;
    for (const QChar c : id) {
        if (c.unicode() == 0 || c.unicode() > 0xff)
            return 0;
        key = key << 8 | c.unicode();
    }
    return key;
}
