#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <QString>

#include <functional>

class HostCommand;
class HostStorage;
class SqliteConnection;
class UsageStore;
struct SqlError;

// The usage-tracking commands on the data library's tables: CRTPRF, DLTPRF, RNMPRF,
// ENDPRF, CLRREP, RGZREP, and the CALLs of YKPRFSTR, YKPRFEND and YKJOBPRF. Each
// runs on a connection of its own in one transaction, so it takes effect whatever
// the job's own transaction does.
class UsageCommands
{
public:
    // Whether the host keeps who wrote each row of a data library table, by the rows' numbers.
    using KeepsRowNumbers = std::function<bool(const QString &table)>;

    UsageCommands(const HostStorage &storage, KeepsRowNumbers keepsRowNumbers);

    // Whether the command is one of these (a CALL counts when it calls one of the programs).
    static bool handles(const HostCommand &command);
    bool run(const HostCommand &command, HostMessage *error);

private:
    bool dispatch(SqliteConnection &db, const HostCommand &command, HostMessage *error);
    bool createProfile(SqliteConnection &db, const HostCommand &command, HostMessage *error);
    bool deleteProfile(SqliteConnection &db, const HostCommand &command, HostMessage *error);
    bool renameProfile(SqliteConnection &db, const HostCommand &command, HostMessage *error);
    bool endProfiles(SqliteConnection &db, const HostCommand &command, HostMessage *error);
    bool clearRepository(SqliteConnection &db, HostMessage *error);
    bool callProgram(SqliteConnection &db, const HostCommand &command, HostMessage *error);
    static bool noteStartingSample(UsageStore &store, qint64 profileId, qint64 row, HostMessage *error);
    static bool endCollection(UsageStore &store, qint64 profileId, qint64 row, HostMessage *error);
    bool startJobs(SqliteConnection &db, qint64 profileId, const QStringList &parms, HostMessage *error);
    bool reorganize(HostMessage *error);
    bool vacuum(SqliteConnection &db, SqlError *failure);

    const HostStorage &m_storage;
    KeepsRowNumbers m_keepsRowNumbers;
};
