#pragma once

#include "hostsim/resources/StatementGovernor.h"
#include "hostsim/server/ScriptGuard.h"

class SqlRunner;

// The resource governor of RUNSQLSTM: each statement of its script is governed as a
// statement of the job that runs the command, by the RUNSQLSTM template in force for
// the job's user (see StatementGovernor), wherever the command runs: asked for by a
// client, through QCMDEXC, or in a submitted or scheduled job.
class ScriptGovernor : public ScriptGuard
{
public:
    ScriptGovernor(SqlRunner &sql, StatementGovernor governor);

    std::optional<HostMessage> admit(const QString &statement) override;

private:
    SqlRunner &m_sql;
    StatementGovernor m_governor;
};
