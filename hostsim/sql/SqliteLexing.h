#pragma once

#include <QChar>
#include <QStringView>

// Where SQLite's own reading of a statement's text puts the ends of its blanks,
// comments, literals and quoted names: the simulator's readers of statements (its
// adapter, the estimator, the estimates' form) must see them exactly as SQLite does,
// or a comment or quoted name could hide what a statement runs.
namespace SqliteLexing {

// The blanks SQLite skips: ASCII ones only.
inline bool isBlank(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The end of a comment starting at `i`: "--" runs to the line's end (its line break
// left out), "/*" to "*/" or the text's end; `i` when none starts there.
qsizetype commentEnd(QStringView text, qsizetype i);

// What closes the quoted text that `open` starts: ] for [, else the same character.
inline QChar closingOf(QChar open)
{
    return open == u'[' ? QChar(u']') : open;
}

// The end (past its closing character) of the quoted text that starts at `i` and closes
// with `close`, or the text's end; a doubled closing character stands for itself,
// except in brackets.
qsizetype quotedEnd(QStringView text, qsizetype i, QChar close);

} // namespace SqliteLexing
