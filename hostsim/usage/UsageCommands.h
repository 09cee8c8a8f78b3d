#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <QString>

class HostCommand;
class HostStorage;
class SqliteConnection;

// The usage-tracking commands on the data library's tables: CRTPRF, DLTPRF, RNMPRF,
// ENDPRF, CLRREP, RGZREP, and the CALLs of YKPRFSTR, YKPRFEND and YKJOBPRF. Each
// runs on a connection of its own in one transaction, so it takes effect whatever
// the job's own transaction does.
class UsageCommands
{
public:
    explicit UsageCommands(const HostStorage &storage);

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
    bool startJobs(SqliteConnection &db, qint64 profileId, const QStringList &parms, HostMessage *error);
    bool reorganize(HostMessage *error);

    const HostStorage &m_storage;
};
