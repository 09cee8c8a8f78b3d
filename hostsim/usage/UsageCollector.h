#pragma once

#include "hostsim/SqliteConnection.h"
#include "hostsim/usage/JobIdentity.h"
#include "hostsim/usage/KeptStatements.h"
#include "hostsim/usage/ProfileFilter.h"
#include "hostsim/usage/RepositoryCap.h"
#include "hostsim/usage/StatementObserver.h"
#include "hostsim/usage/StatementShape.h"
#include "hostsim/usage/UsageRepository.h"

#include <QHash>
#include <QList>

#include <functional>

class HostStorage;

// The usage collection of one session: while profiles are collecting, each
// statement the session runs that passes a profile's filters is recorded in the
// repository with its job, program, files, counts and times. It writes on a
// connection of its own to the data library, so the job's transaction and its
// library access play no part. The active profiles are read again whenever another
// connection has changed the data library. When the repository reaches its size cap,
// every collection ends and the statement is not recorded.
class UsageCollector : public StatementObserver
{
public:
    using IdentitySource = std::function<JobIdentity()>;

    UsageCollector(const HostStorage &storage, IdentitySource identity);

    // The host program of the call now running.
    void setProgram(const QString &program) { m_program = program; }

    bool observe(SqlRunner &runner, const QString &statement, const RowSink &sink,
                 const std::function<bool(const RowSink &)> &run) override;

private:
    // Whether any profile is collecting, reading them again when the library changed.
    bool collecting();
    QList<QPair<qint64, qint64>> runsFor(const JobIdentity &job, const QStringList &tables, qint64 elapsed) const;
    JobIdentity identity();

    const HostStorage &m_storage;
    IdentitySource m_identity;
    SqliteConnection m_db;
    KeptStatements m_kept;
    bool m_opened = false;
    qint64 m_dataVersion = -1;
    QList<ProfileFilter> m_profiles;
    UsageRepository m_repository;
    RepositoryCap m_cap;
    StatementAnalyzer m_analyzer;
    QString m_program;
    QHash<QString, QString> m_groups;
};
