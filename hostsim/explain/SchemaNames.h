#pragma once

#include "hostsim/explain/SchemaCache.h"

#include <QString>
#include <QStringList>

class SqliteConnection;
struct TableRef;

// The tables and views of a job's libraries as one explain looks its names up: a table
// through SQLite's schema in memory, the views of all the libraries read once, at the
// first name that is no table. A statement's every name is looked up (most are
// columns), so no lookup may cost a query of its own; what was found is kept in
// `cache` (the explain's own when none is given).
class SchemaNames
{
public:
    // `order`: the libraries searched for an unqualified name, in that order.
    SchemaNames(SqliteConnection &connection, QStringList order, SchemaCache *cache = nullptr);

    // The first library that holds a table or view of that name; empty when none does.
    QString libraryOf(const QString &name);
    // The SQLite text that defines the view ("CREATE VIEW ..."); empty for a table or
    // nothing.
    QString viewOf(const TableRef &object);

private:
    bool holdsTable(const QString &library, const QString &name) const;
    void readViews();

    SqliteConnection &m_connection;
    QStringList m_order;
    SchemaCache m_own;
    SchemaCache &m_cache;
};
