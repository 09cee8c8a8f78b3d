#pragma once

#include "platform/report/ReportRows.h"

#include <QList>
#include <QMetaType>

#include <sql.h>

#include <memory>
#include <vector>

// Reads an executed statement's rows a block at a time: each column bound to an array
// of the kind its values are read as, so that the driver fills a block of rows in one
// call instead of one call per value. A text or bytes value gets room for what its
// column declares (within bounds); a value that does not come whole and clean (longer
// than its room, or one the driver warns or fails on) is not guessed at: the caller
// reads the statement again value by value. Unbinds the columns when it goes.
class ReportBlockFetch
{
public:
    struct Column
    {
        QMetaType type;  // the kind its values are read as
        SQLULEN size = 0; // as the driver describes the column
    };

    // How texts are handed over: one byte a character, which the driver copies as it
    // keeps them and which is the same in every narrow character set where it is
    // ASCII; or UTF-16, which the driver makes of each.
    enum class Texts { Ascii, Utf16 };
    // NotAscii: a text was not ASCII, so the statement is read again with UTF-16 texts.
    enum class Outcome { Read, NotAscii, NotWhole };

    ReportBlockFetch(SQLHSTMT statement, const QList<Column> &columns, Texts texts);
    ~ReportBlockFetch();
    ReportBlockFetch(const ReportBlockFetch &) = delete;
    ReportBlockFetch &operator=(const ReportBlockFetch &) = delete;

    // Appends every row (up to `rowLimit` when it is > 0) to `rows`. On NotAscii or
    // NotWhole, what `rows` holds is incomplete and the statement's cursor is past it.
    Outcome read(int rowLimit, ReportRows &rows);

private:
    struct Binding
    {
        QMetaType type;
        SQLSMALLINT cType = 0;
        SQLLEN width = 0; // bytes per value
        std::unique_ptr<char[]> values;
        std::unique_ptr<SQLLEN[]> indicators;
    };

    bool bind();
    // False when the value is a text that is not ASCII, where texts come as such.
    bool append(const Binding &binding, SQLULEN row, ReportRows &rows) const;
    static void appendValue(int id, const char *at, SQLLEN length, ReportRows &rows);

    SQLHSTMT m_statement;
    std::vector<Binding> m_bindings;
    SQLULEN m_fetched = 0;
    bool m_bound = false;
};
