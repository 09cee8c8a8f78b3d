#pragma once

#include <QString>

class HostSession;
class ProgramCall;

// A host program: reads its parameters from the call, sends its replies through it,
// and may use the session's job (SQL connection, job log, commands). Runs on the
// session's thread; one instance serves every session, so it keeps no call state.
class HostProgram
{
public:
    virtual ~HostProgram() = default;
    virtual void run(ProgramCall &call, HostSession &session) = 0;
    // Whether the program only runs the job's own SQL statements, each of which
    // waits on its own for what usage collection has yet to write.
    virtual bool runsJobStatements() const { return false; }
    // The SQL statement the call runs as the job's own, read as run() reads it (the
    // one reader both use); empty when the program runs none. What the request guards
    // judge is this text.
    virtual QString jobStatement(const ProgramCall &) const { return QString(); }
    // The host command the call runs, read as run() reads it; empty when it runs none.
    // An audited request is recorded by this text or its job statement.
    virtual QString hostCommand(const ProgramCall &) const { return QString(); }
};
