#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <QString>

class HostContext;
class SqlRunner;

// Host commands of one job. The features' registered commands come first (SBMJOB is the
// scheduler's, which the core feature registers); then the core carries out CHKOBJ, DLTF, CLRPFM
// and DSPFD of a member list into an output file; the others the product or the
// system knows are recorded in the command log table YKDATA/YKCMDLOG; anything else
// is not found.
class CommandRunner
{
public:
    CommandRunner(HostContext &context, SqlRunner &sql);

    bool run(const QString &text, const QString &jobName, const QString &userId, HostMessage *error);

private:
    bool record(const QString &text, const QString &jobName, const QString &userId, HostMessage *error);

    HostContext &m_context;
    SqlRunner &m_sql;
};
