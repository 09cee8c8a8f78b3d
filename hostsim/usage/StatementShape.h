#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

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
};

// Works out statement shapes on a connection to the libraries, keeping each shape
// (texts that differ only in their literals share one) and which library holds each
// opened object until told to forget them.
class StatementAnalyzer
{
public:
    // `original` is the statement as the job sent it, `sqlite` as SQLite compiled it
    // for the job. False when it cannot be compiled here (an object gone, or one of
    // the job's own QTEMP): `shape` then holds what the text tells, and is not kept.
    // What a statement that defines objects touches is not read.
    bool shapeOf(SqliteConnection &connection, const QString &original, const QString &sqlite,
                 StatementShape *shape);
    void forget();
    // The connection reads every library as one snapshot (an open read transaction)
    // until endSnapshot(): a library's schema version, read once in it, stays.
    void beginSnapshot();
    void endSnapshot();

    // The text with its numbers and string literals replaced by '?': statements that
    // differ only in their literals, as an application's statements mostly do, share
    // one key. A LIKE pattern keeps its text, since its prefix decides whether an
    // index serves it; quoted names keep theirs.
    static QString shapeKey(const QString &text);
    // What the text alone tells of `shape`: its ordering, grouping, unions and subqueries.
    static void readClauses(const QString &original, StatementShape *shape);

private:
    struct Object
    {
        QString library;
        QString name;
        bool isIndex = false;
        QString table; // an index's table
    };
    using Schemas = QList<QPair<int, qint64>>; // database, schema version
    struct Program
    {
        QList<QPair<int, qint64>> cursors; // database, root page of what it reads, writes or empties
        Schemas schemas;
    };
    // A shape holds for the schemas it was read under: another job's new index may
    // change the plan of a text already seen.
    struct KeptShape
    {
        StatementShape shape;
        Schemas schemas;
    };
    QString databaseName(SqliteConnection &connection, int database);
    Object objectAt(SqliteConnection &connection, int database, qint64 rootPage);
    // False when the statement cannot be prepared now.
    bool readProgram(SqliteConnection &connection, const QString &sqlite, Program *program);
    // A database's schema version now (read once in a snapshot); -1 when unread.
    qint64 schemaVersion(SqliteConnection &connection, int database);
    bool versionsHold(SqliteConnection &connection, const Schemas &schemas);
    bool schemasCurrent(SqliteConnection &connection, const Schemas &schemas);
    void keepObjectsOf(const Schemas &schemas);
    bool readOpenedObjects(SqliteConnection &connection, const QString &sqlite, StatementShape *shape,
                           Schemas *schemas);
    void readPlan(SqliteConnection &connection, const QString &sqlite, StatementShape *shape);

    QHash<QString, KeptShape> m_shapes;
    QHash<QPair<int, qint64>, Object> m_objects;
    QHash<int, qint64> m_versions; // the schema version of each database whose objects are kept
    bool m_snapshot = false;
    QHash<int, qint64> m_snapshotVersions; // each database's schema version, as read in the snapshot
    QStringList m_databases;
};
