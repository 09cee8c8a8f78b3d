#pragma once

#include "hostsim/jobs/HostMessage.h"
#include "hostsim/sql/ObjectAccess.h"

#include <QString>

class HostCommand;
class HostContext;
class HostStorage;
class SqlRunner;

// The host commands of index creation, carried out on the simulator's data: CRTLIB,
// CRTSRCPF (outside QTEMP), ADDPFM, CLRPFM and DSPFD (member list) of source files,
// ALCOBJ and DLCOBJ, RUNSQLSTM (the statements of a source member) and CALL
// PGM(YKCRTIDX) (the indexes of a registered build, or one statement of YKSQL).
class IndexCommands
{
public:
    IndexCommands(HostContext &context, SqlRunner &sql);

    static bool handles(const HostCommand &command, const HostStorage &storage);
    bool run(const HostCommand &command, const QString &jobName, HostMessage *error);

private:
    bool createLibrary(const HostCommand &command, HostMessage *error);
    bool createSourceFile(const HostCommand &command, HostMessage *error);
    bool addMember(const HostCommand &command, HostMessage *error);
    bool clearMember(const HostCommand &command, HostMessage *error);
    bool listMembers(const HostCommand &command, HostMessage *error);
    bool allocate(const HostCommand &command, const QString &jobName, bool lock, HostMessage *error);
    bool runScript(const HostCommand &command, HostMessage *error);
    bool allowed(ObjectOperation operation, const QString &library, const QString &file, HostMessage *error) const;

    HostContext &m_context;
    SqlRunner &m_sql;
};
