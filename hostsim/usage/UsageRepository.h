#pragma once

#include "hostsim/usage/JobIdentity.h"
#include "hostsim/usage/KeptStatements.h"
#include "hostsim/usage/LocalTimeText.h"
#include "hostsim/usage/ProfileFilter.h"
#include "hostsim/usage/StatementShape.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class SqliteConnection;

// One run of a statement as the repository keeps it. The session hands over the run
// with the profiles that took its job and its time; the writer works out its shape,
// and keeps it under those whose file filters take its files.
struct StatementRun
{
    QString text;
    QString sqlite; // as SQLite compiled it for the job
    // LIB/FILE of the tables its compilation named (QTEMP for the job's own): its
    // files when the writer cannot compile it.
    QStringList named;
    QString program;
    JobIdentity job;
    QDateTime started; // UTC
    qint64 elapsedMicroseconds = 0;
    qint64 rowsRead = 0;
    qint64 rowsWritten = 0;
    QList<ProfileFilter> profiles;
    StatementShape shape;
    QList<QPair<qint64, qint64>> runs; // (profile id, collection run id) it belongs to
};

// Writes statement runs into the repository tables on the writer's connection, each
// within the transaction open there (each write prepared once), keeping the ids of
// statements, jobs, programs, libraries and files it has written until forget().
class UsageRepository
{
public:
    // Who undoes a run that fails: its own savepoint, leaving nothing of it behind in
    // the transaction, or the caller, rolling the whole transaction back.
    enum class Undo
    {
        Run,
        Transaction,
    };

    explicit UsageRepository(SqliteConnection &db);

    bool record(const StatementRun &run, Undo undo);
    void forget();
    // Why the last run that failed was not written.
    QString lastError() const { return m_lastError; }

private:
    // False at the first write that fails.
    bool writeRows(const StatementRun &run);
    qint64 statementId(const QString &text);
    qint64 jobId(const JobIdentity &job);
    qint64 libraryId(const QString &library);
    qint64 programId(const QString &program);
    qint64 fileId(const QString &qualified);
    void noteIndex(const QString &qualified);
    qint64 findOrAdd(const QString &find, const QString &add, const QVariantList &bindings);

    KeptStatements m_kept;
    LocalTimeText m_localTime;
    QHash<QString, qint64> m_statements;
    QHash<QString, qint64> m_jobs;
    QHash<QString, qint64> m_libraries;
    QHash<QString, qint64> m_programs;
    QHash<QString, qint64> m_files;
    QHash<QString, bool> m_indexes;
    QString m_lastError;
};
