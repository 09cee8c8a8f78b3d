#pragma once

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
};
