#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class SqliteConnection;

// What the optimizer did for one statement text, read from SQLite's own plan: the
// tables and indexes it opened and the operations the repository counts.
struct StatementShape
{
    QStringList tables;  // LIB/FILE
    QStringList indexes; // LIB/INDEX
    int tableScans = 0;
    int indexesUsed = 0;
    int indexesBuilt = 0;
    int tempFiles = 0;
    bool ordering = false;
    bool grouping = false;
    bool joining = false;
    bool unioning = false;
    bool subquery = false;
    // It opens a table or index of the data library, or creates, drops or alters an
    // object (what such a statement touches is not read).
    bool dataLibrary = false;
};

// Works out statement shapes on a session's connection, keeping each shape (texts
// that differ only in their literals share one) and which library holds each opened
// object until the schema changes.
class StatementAnalyzer
{
public:
    // `original` is the statement as the job sent it; `toSqlite` gives it as the
    // connection runs it, asked only for a text whose shape is not known yet. The
    // shape of a statement that cannot be prepared is not kept.
    StatementShape shapeOf(SqliteConnection &connection, const QString &original,
                           const std::function<QString()> &toSqlite);
    void forget();

    // The text with its numbers and string literals replaced by '?': statements that
    // differ only in their literals, as an application's statements mostly do, share
    // one key. A LIKE pattern keeps its text, since its prefix decides whether an
    // index serves it; quoted names keep theirs.
    static QString shapeKey(const QString &text);

private:
    struct Object
    {
        QString library;
        QString name;
        bool isIndex = false;
    };
    Object objectAt(SqliteConnection &connection, int database, qint64 rootPage);
    // False when the statement cannot be prepared now.
    bool readOpenedObjects(SqliteConnection &connection, const QString &sqlite, StatementShape *shape);
    void readPlan(SqliteConnection &connection, const QString &sqlite, StatementShape *shape);

    QHash<QString, StatementShape> m_shapes;
    QHash<QPair<int, qint64>, Object> m_objects;
    QStringList m_databases;
};
