#pragma once

#include "hostsim/server/HostProgram.h"

// YKSQLSEL, YKSQLSEL2, YKSQLSELN, YKSQLSELN2: one statement (SQLSTMT cut to SQLLEN),
// its rows up to ROWLIMIT (0: all) as records. Naming and adopted authority make no
// difference here: both naming forms are understood and authority is not checked.
class SqlSelectProgram : public HostProgram
{
public:
    void run(ProgramCall &call, HostSession &session) override;
    bool runsJobStatements() const override { return true; }
    QString jobStatement(const ProgramCall &call) const override;
};
