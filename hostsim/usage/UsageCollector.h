#pragma once

#include "hostsim/server/SessionObserver.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/usage/JobIdentity.h"
#include "hostsim/usage/KeptStatements.h"
#include "hostsim/usage/ProfileFilter.h"
#include "hostsim/usage/StatementShape.h"

#include <QHash>
#include <QList>

#include <functional>

class HostStorage;
class JobLog;
class RepositoryWriter;

// The usage collection of one session: while profiles are collecting, each
// statement the session runs that passes a profile's filters is measured and handed
// with its job, program, files, counts and times to the host's repository writer.
// It reads the active profiles on a connection of its own to the data library, so
// the job's transaction and its library access play no part, and reads them again
// whenever a profile, a collection run or a filter changed.
//
// It also keeps the order the repository's readers rely on: a request of this
// session that may read the data library (a host program or command, a procedure, a
// statement on a data library file) starts once everything the writer was handed
// before it is written.
class UsageCollector : public SessionObserver
{
public:
    using IdentitySource = std::function<JobIdentity()>;

    UsageCollector(const HostStorage &storage, RepositoryWriter &writer, JobLog &jobLog, IdentitySource identity);

    // A call of `program` starts: a program other than those running only the job's
    // SQL statements waits for the writer; the faults met writing this job's
    // statements go to its job log.
    void startProgram(const QString &program, bool runsJobStatements, const SqliteConnection &job) override;
    // The call ends: a program other than those running SQL statements may have
    // changed the profiles.
    void endProgram() override;
    // Opens the connection to the data library and reads the profiles, which the
    // job's first statement would otherwise wait for.
    void signedOn() override;

    bool observe(SqlRunner &runner, const QString &statement, const RowSink &sink,
                 const std::function<bool(const RowSink &)> &run) override;

private:
    // Whether any profile is collecting, reading them again when they changed: the
    // version of the profiles is read after each change the writer was told of.
    bool collecting();
    bool follows(const JobIdentity &job) const;
    QList<QPair<qint64, qint64>> runsFor(const JobIdentity &job, const QStringList &tables, qint64 elapsed) const;
    JobIdentity identity();
    StatementShape shapeOf(SqlRunner &runner, const QString &statement);
    // Runs the statement, measuring it, and hands the run to the writer when a
    // profile keeps it.
    bool collect(SqlRunner &runner, const QString &statement, bool changes, const JobIdentity &job,
                 const StatementShape &shape, const RowSink &sink, const std::function<bool(const RowSink &)> &run);
    // Runs a statement that may read or change the data library.
    bool runOnDataLibrary(SqlRunner &runner, const RowSink &sink, const std::function<bool(const RowSink &)> &run);

    const HostStorage &m_storage;
    RepositoryWriter &m_writer;
    JobLog &m_jobLog;
    IdentitySource m_identity;
    SqliteConnection m_db;
    KeptStatements m_kept;
    bool m_opened = false;
    bool m_checked = false;
    quint64 m_changes = 0;
    qint64 m_profileVersion = -1;
    QList<ProfileFilter> m_profiles;
    StatementAnalyzer m_analyzer;
    QString m_program;
    bool m_runsJobStatements = false;
    QHash<QString, QString> m_groups;
};
