#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class SqlRunner;

// Asked before a host command runs each SQL statement of its own input (RUNSQLSTM, the
// statements of a source member), as the command's exit program is: it may refuse the
// statement, which then fails the command with the refusal's message. Features
// register a factory with the host; each run of such a command makes its own guards
// (none where a factory answers null), in the job that runs the command.
class ScriptGuard
{
public:
    virtual ~ScriptGuard() = default;
    virtual std::optional<HostMessage> admit(const QString &statement) = 0;
};

// `command`: the command's name; `sql`: the SQL of the job that runs it.
using ScriptGuardFactory = std::function<std::unique_ptr<ScriptGuard>(const QString &command, SqlRunner &sql)>;
