#pragma once

#include "hostsim/sql/StatementObserver.h"

#include <QString>

#include <functional>
#include <memory>

class HostSession;
class SqliteConnection;

// Sees what one session does: each program call it serves and, as a statement
// observer of the session's SQL, each statement it runs. Features register a factory
// with the host; each session makes its own observer when it starts.
class SessionObserver : public StatementObserver
{
public:
    // A call of `program` starts; `runsJobStatements` tells whether the program only
    // runs the job's own SQL statements, `job` is the job's SQL connection.
    virtual void startProgram(const QString &program, bool runsJobStatements, const SqliteConnection &job) = 0;
    virtual void endProgram() = 0;
    // The session's user has signed on: what the job's statements will need may be
    // made ready now rather than at its first statement.
    virtual void signedOn() {}
};

using SessionObserverFactory = std::function<std::unique_ptr<SessionObserver>(HostSession &session)>;
