#pragma once

#include "hostsim/server/HostProgram.h"
#include "hostsim/sql/SqlRunner.h"

// YKSQLEXEC (SQLLEN, SQL; or SQLLEN, SQLSTMT, ROWLIMIT from a result set) and
// YKSQLEXEC0 (SQLLEN, SQL): one statement. YKSQLEXEC runs it in the session's
// transaction until a COMMIT; YKSQLEXEC0 commits it at once. A statement that
// returns rows sends them when the call has ROWLIMIT.
class SqlExecProgram : public HostProgram
{
public:
    explicit SqlExecProgram(SqlRunner::Commit commit) : m_commit(commit) {}

    void run(ProgramCall &call, HostSession &session) override;
    bool runsJobStatements() const override { return true; }
    QString jobStatement(const ProgramCall &call) const override;

private:
    SqlRunner::Commit m_commit;
};
