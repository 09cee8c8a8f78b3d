#pragma once

#include <QString>

class TBsResults;

// The layout file (.DLO) of a result set: plain text, one "KEY=value" entry a line,
// lines ending in CR LF. "[QUERY]" (SQL mode only) holds TITLE, SQL and any number of
// PRESQL and POSTSQL lines; "[COLUMNS]" holds per column NAME, DESC, WIDTH, VISIBLE
// and VALUE/REPLACE pairs.
//
// A text of several lines (SQL, PRESQL, POSTSQL) keeps its first line on its own key
// and each further line on a "<KEY>+=" line after it, so the file stays one entry a
// line and a reader that ignores those keys still sees the first line. Line breaks
// in one-line values (titles, headings, mappings) are written as blanks.
class LayoutFile
{
public:
    // Reads the file into the result set: title, SQL text (which switches it to SQL
    // mode), extra statements, and its columns appended to those it has. A missing
    // (or empty) file reads as nothing. False, with `error` set, when the file cannot
    // be read or is damaged: larger than any layout, a line too long or not text, a
    // WIDTH that is no whole number, or text with no layout entry at all; what came
    // before the damage stays read.
    static bool read(const QString &path, TBsResults &results, QString *error);
    // Writes the result set's layout, replacing the file as a whole. False, with
    // `error` set, when it cannot be written.
    static bool write(const QString &path, const TBsResults &results, QString *error);
    // The part of a line after its first "=".
    static QString valueOf(const QString &line);
    // The folder of the layout files: the registry value DLOPATH of the family key,
    // to which a file name is appended as it is.
    static QString folder();
};
