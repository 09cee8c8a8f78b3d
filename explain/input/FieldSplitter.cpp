#include "explain/input/FieldSplitter.h"

namespace {
// The text from a 1-based position on; a position of 1 or less takes all of it.
QString fromPosition(const QString &text, qsizetype position)
{
    return position <= 1 ? text : text.mid(position - 1);
}

// The 1-based position of needle in text, 0 when absent.
qsizetype positionOf(const QString &needle, const QString &text)
{
    return text.indexOf(needle) + 1;
}
} // namespace

QStringView trimmedView(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QString trimBlanks(QStringView text)
{
    return trimmedView(text).toString();
}

QString ExtractDelim(const QString &Delim, const QString &Text, int N)
{
    QString w = Text;
    qsizetype p = 0;
    for (int i = 0; i < N; ++i) {
        w = fromPosition(w, p);
        p = positionOf(Delim, w) + Delim.size();
        if (w.isEmpty())
            break; // every further cut leaves it empty
    }
    w = fromPosition(w, p);
    qsizetype q = positionOf(Delim, w);
    if (q < 1)
        q = w.size() + 1;
    return trimBlanks(QStringView(w).left(q - 1));
}

QString Extract(const QString &Text, int N)
{
    return ExtractDelim(QStringLiteral(":)"), Text, N);
}
