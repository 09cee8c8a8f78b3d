/*
 * Finds the index just past a comment or quoted run by scanning forward from its start, or the
 * text's end when it never closes.
 */
#include "hostsim/sql/SqliteLexing.h"

qsizetype SqliteLexing::commentEnd(QStringView text, qsizetype i)
{
    // Asked at every token: most start no comment.
    if (i >= text.size() || (text[i] != u'-' && text[i] != u'/'))
        return i;
    const QStringView two = text.mid(i, 2);
    if (two == u"--") {
        const qsizetype end = text.indexOf(u'\n', i + 2);
        return end < 0 ? text.size() : end;
    }
    if (two == u"/*") {
        const qsizetype end = text.indexOf(u"*/", i + 2);
        return end < 0 ? text.size() : end + 2;
    }
    return i;
}

qsizetype SqliteLexing::quotedEnd(QStringView text, qsizetype i, QChar close)
{
    for (qsizetype j = i + 1; j < text.size(); ++j) {
        if (text.at(j) != close)
            continue;
        // A doubled closer is skipped by ++j, so 'it''s' ends at 7, its length; in brackets the
        // first ] closes, so [a]]b] ends at 3.
        if (close == u']' || j + 1 >= text.size() || text.at(j + 1) != close)
            return j + 1;
        ++j;
    }
    return text.size();
}
