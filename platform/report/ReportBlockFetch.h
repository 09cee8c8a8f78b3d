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

    enum class Outcome { Read, NotWhole };

    ReportBlockFetch(SQLHSTMT statement, const QList<Column> &columns);
    ~ReportBlockFetch();
    ReportBlockFetch(const ReportBlockFetch &) = delete;
    ReportBlockFetch &operator=(const ReportBlockFetch &) = delete;

    // Appends every row (up to `rowLimit` when it is > 0) to `rows`. On NotWhole, what
    // `rows` holds is incomplete and the statement's cursor is past it.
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
    void append(const Binding &binding, SQLULEN row, ReportRows &rows) const;

    SQLHSTMT m_statement;
    std::vector<Binding> m_bindings;
    SQLULEN m_fetched = 0;
    bool m_bound = false;
};
