#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <QString>

class HostCommand;
class HostContext;
class SqlRunner;

// Host commands of one job. The features' registered commands come first; then the
// core carries out SBMJOB (to a feature's job queue, or at once), CHKOBJ, DLTF, CLRPFM
// and DSPFD of a member list into an output file; the others the product or the
// system knows are recorded in the command log table YKDATA/YKCMDLOG; anything else
// is not found.
class CommandRunner
{
public:
    CommandRunner(HostContext &context, SqlRunner &sql);

    bool run(const QString &text, const QString &jobName, const QString &userId, HostMessage *error);

private:
    bool checkObject(const HostCommand &command, HostMessage *error);
    // Runs a statement with %1 and %2 set to the library and name of the command's FILE.
    bool runOnFile(const HostCommand &command, const QString &statement, HostMessage *error);
    bool writeMemberList(const HostCommand &command, HostMessage *error);
    bool record(const QString &text, const QString &jobName, const QString &userId, HostMessage *error);
    bool resolveFile(const QString &qualified, QString *library, QString *file, HostMessage *error);

    HostContext &m_context;
    SqlRunner &m_sql;
};
