#pragma once

#include "hostsim/sql/SqlResult.h"

#include <QString>

#include <functional>

class SqlRunner;

// Sees every statement a session's SQL runner runs: it runs the statement through
// `run`, handing it the row sink to use (its own, wrapped around `sink`, or `sink`).
class StatementObserver
{
public:
    virtual ~StatementObserver() = default;
    virtual bool observe(SqlRunner &runner, const QString &statement, const RowSink &sink,
                         const std::function<bool(const RowSink &)> &run) = 0;
};
