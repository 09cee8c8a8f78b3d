#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <QString>

class HostCommand;
class HostContext;
class HostStorage;
class SqlRunner;

// The host commands of index creation, carried out on the simulator's data: CRTLIB,
// CRTSRCPF, ADDPFM, CLRPFM and DSPFD (member list) of source files, ALCOBJ and
// DLCOBJ, RUNSQLSTM (the statements of a source member), SBMJOB (its command in a
// batch job of its own, recorded in the job history) and CALL PGM(YKCRTIDX) (the
// indexes of a registered build, or one statement of YKSQL).
class IndexCommands
{
public:
    IndexCommands(HostContext &context, SqlRunner &sql);

    static bool handles(const HostCommand &command, const HostStorage &storage);
    bool run(const HostCommand &command, const QString &jobName, const QString &userId, HostMessage *error);

private:
    bool createLibrary(const HostCommand &command, HostMessage *error);
    bool createSourceFile(const HostCommand &command, HostMessage *error);
    bool addMember(const HostCommand &command, HostMessage *error);
    bool clearMember(const HostCommand &command, HostMessage *error);
    bool listMembers(const HostCommand &command, HostMessage *error);
    bool allocate(const HostCommand &command, const QString &jobName, bool lock, HostMessage *error);
    bool runScript(const HostCommand &command, HostMessage *error);
    bool submitJob(const HostCommand &command, const QString &userId, HostMessage *error);

    HostContext &m_context;
    SqlRunner &m_sql;
};
