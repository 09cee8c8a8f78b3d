#pragma once

#include "hostsim/advisor/IndexNeed.h"
#include "hostsim/advisor/PlanNeeds.h"
#include "hostsim/explain/PlanExplainer.h"
#include "hostsim/explain/TableStatistics.h"
#include "hostsim/sql/SqlAdapter.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>

class SqliteConnection;
class StatementTokens;
class TableCounts;

// One statement of a workload: its text as the job sent it (host SQL; the collected
// forms with ": H" host variables and DECLARE ... CURSOR FOR are accepted), how often
// it ran and how long all those runs took together.
struct WorkloadStatement
{
    QString text;
    qint64 runs = 1;
    double seconds = 0;
};

// An index the advisor proposes.
struct IndexProposal
{
    QString library;         // of the file, which also holds the index
    QString file;
    QStringList keys;        // in key order: equality, then range, then ordering columns
    QList<bool> descending;  // per key
    QString type;            // "B" radix, "E" encoded vector
    QString indexName;       // a free system name in `library` (empty when none is left)
    double saving = 0;       // estimated seconds the recorded runs would have saved
    double buildSeconds = 0; // estimated seconds those runs spent building temporary indexes it replaces
    qint64 builds = 0;       // runs that read the file whole or built a temporary index for lack of it
    int statements = 0;      // statements that would use it
    qint64 distinct = 0;     // approximate number of distinct key values

    // "CUSTNO ASC, ORDERDATE DESC"
    QString keyList() const;
    // CREATE [ENCODED VECTOR] INDEX LIB/NAME ON LIB/FILE (keys)
    QString createStatement() const;
};

// Proposals below any of these are not made.
struct AdvisorThresholds
{
    double minSeconds = 0;  // estimated saving
    qint64 minBuilds = 0;   // runs that would have used the index
    int minStatements = 0;  // statements that would have used it
};

// The simulator's index advice. Each statement added is planned by SQLite against
// the simulator's tables (EXPLAIN QUERY PLAN on `connection`, names resolved through
// `libraries` in order, as a job's library list); every selection, join or ordering
// that the plan serves by reading a file whole, building a temporary index or sorting
// into a temporary b-tree is an index need, with keys in the order equality columns,
// range columns, ordering columns. Needs with the same keys add up their statements'
// runs and estimated savings (the statement's recorded time, shared among its needs
// by their modelled cost, times the share an index saves); a need whose keys lead
// another's is folded into it. proposals() leaves out what an existing index (or the
// file's own key) already covers with its leading keys, and what falls below the
// thresholds, and gives the rest by saving, largest first.
//
// The connection is only read; it must stay open while the advisor lives. The tables'
// row and distinct-key counts come from `kept` when given (kept there for the next
// analysis), else they are counted once per analysis.
class IndexAdvisor
{
public:
    IndexAdvisor(SqliteConnection &connection, const QStringList &libraries, TableCounts *kept = nullptr);
    ~IndexAdvisor();

    // False when SQLite cannot plan the statement (an error, or no statement at all).
    bool add(const WorkloadStatement &statement);
    // `reservedNames` ("LIB/NAME") are not given to a proposal, besides the names in use.
    QList<IndexProposal> proposals(const AdvisorThresholds &thresholds = {}, const QSet<QString> &reservedNames = {});

    // The statement text as it can be planned: host variables become parameter
    // markers, and a cursor declaration its SELECT.
    static QString plannable(const QString &collected);

private:
    struct Found
    {
        IndexProposal proposal;
        int equalKeys = 0;
        bool joins = false;
        QSet<int> statements;
    };
    // What one statement lacks, each need with the key it adds up under.
    struct Needs
    {
        QList<IndexNeed> needs;
        QStringList keys;
        bool costed = false;
    };
    // A statement planned, its needs not read yet.
    struct Planned
    {
        QString sqlite;
        QList<PlanNode> plan;
        double seconds = 0;
        qint64 runs = 0;
    };
    // A statement added: its needs and its runs.
    struct Added
    {
        Needs *needs = nullptr;
        double seconds = 0;
        qint64 runs = 0;
    };
    void readPlanned();
    Needs &needsOf(const QString &sqlite, const QList<PlanNode> &plan);
    Needs readNeeds(const StatementTokens &tokens, const QList<PlanNode> &plan);
    Needs &keep(Needs read);
    static QString keyOf(const IndexNeed &need);
    void note(const IndexNeed &need, const QString &key, qint64 runs);
    void countKeys();
    void addSavings(QHash<QString, Found> *found);
    QString libraryOf(QStringView file);
    QStringList columnsOf(const TableRef &table);
    QList<IndexInfo> existingIndexes(const TableRef &table);
    static bool covers(const QStringList &keys, const Found &found);
    void foldShorter(QList<Found> *found);
    void describe(Found *found, const TableRef &table);
    QSet<QString> objectNames(const QString &library);
    QString freeName(const TableRef &table, QSet<QString> *taken);

    SqliteConnection &m_connection;
    QStringList m_libraries;
    QStringList m_tableLibraries; // the libraries and QTEMP
    SqlAdapter m_adapter; // the libraries' adapter, copied for each statement
    TableStatistics m_statistics;
    Needs m_noNeeds;                      // of a plan that lacks no index
    std::deque<Needs> m_readNeeds;       // every statement's, in one place each alike
    // Each need's key and what its cost rests on (its equality keys, plan shape, flags).
    using Alike = QList<std::pair<QString, int>>;
    QHash<Alike, Needs *> m_alikeNeeds;
    QHash<QString, Needs *> m_shapeNeeds; // by the statement's shape and plan
    QList<Planned> m_planned;
    QList<Added> m_statements;
    PlanNeeds::ReadLines m_planLines;
    QHash<QString, Found> m_found;
    QList<std::pair<QString, QString>> m_fileLibraries; // file and the first library holding it, by file
    QList<std::pair<TableRef, QStringList>> m_columns;
    bool m_filesRead = false;
    int m_added = 0;
};
