#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Host values are trimmed of blanks and control characters at both ends (every
// character up to and including the blank), not of Unicode white space.
inline QByteArrayView trimmedHostBytes(QByteArrayView bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && static_cast<unsigned char>(bytes[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(bytes[end - 1]) <= ' ')
        --end;
    return bytes.sliced(begin, end - begin);
}

inline QString trimmedHostText(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= ' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= ' ')
        --end;
    return text.sliced(begin, end - begin).toString();
}
