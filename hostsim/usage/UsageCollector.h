#pragma once

#include "hostsim/server/SessionObserver.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/usage/JobIdentity.h"
#include "hostsim/usage/KeptStatements.h"
#include "hostsim/usage/ProfileFilter.h"

#include <QHash>
#include <QList>

#include <functional>

class HostStorage;
class JobLog;
class RepositoryWriter;

// The usage collection of one session: while profiles are collecting, each
// statement the session runs that passes a profile's job and time filters is
// measured and handed with its job, program, counts and times to the host's
// repository writer, which works out its files and shape off the session's path and
// applies the file filters. It reads the active profiles on a connection of its own to the data library, so
// the job's transaction and its library access play no part, and reads them again
// whenever a profile, a collection run or a filter changed.
//
// It also keeps the order the repository's readers rely on: a request of this
// session that may read the data library (a host program or command, a procedure, a
// statement on a data library file, known once SQLite has compiled it) starts once
// everything the writer was handed before it is written; so does a definition, which
// may drop what those statements used before the writer reads them.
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
    // What the statement's own compilation told.
    struct Compiled
    {
        QString sqlite; // kept only for a statement that may be recorded
        QList<SqliteConnection::Named> tables;
        bool dataLibrary = false;
        qint64 waitedMicroseconds = 0; // for the writer
    };

    // Whether any profile is collecting, reading them again when they changed: the
    // version of the profiles is read after each change the writer was told of.
    bool collecting();
    bool follows(const JobIdentity &job) const;
    QList<ProfileFilter> profilesFor(const JobIdentity &job, qint64 elapsed) const;
    JobIdentity identity();
    // The sink that, once the statement is compiled, notes in `compiled` what it
    // compiled to and, when it reads or writes the data library, waits for the writer.
    RowSink watching(SqlRunner &runner, const RowSink &sink, bool keepText, Compiled *compiled);
    // Runs the statement, measuring it, and hands the run to the writer when a
    // profile may keep it.
    bool collect(SqlRunner &runner, const QString &statement, bool changes, const JobIdentity &job,
                 const Compiled &compiled, const RowSink &sink, const std::function<bool(const RowSink &)> &run);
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
    QString m_program;
    bool m_runsJobStatements = false;
    QHash<QString, QString> m_groups;
};
