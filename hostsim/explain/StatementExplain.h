#pragma once

#include "hostsim/explain/PlanExplainer.h"
#include "hostsim/explain/SchemaCache.h"

#include <optional>

class SqlRunner;
struct SqlError;

// Explains one statement of a job without running it: SQLite's plan of it on the job's
// own (confined) connection, read with the tables' figures (the host's kept counts
// where they serve) and the job's library list. Views are read as their selects.
// `explain` gives the optimizer's messages with the estimate, `estimate` the estimate
// alone (the governor's).
namespace StatementExplain {

// What an explain rested on, so that its estimate can stand for later runs.
struct Basis
{
    // The kept counts it read; none when it read what is not kept (QTEMP objects,
    // counts of the job's own transaction).
    std::optional<TableStatistics::Stamps> stamps;
    // Whether the plan or its figures depend on the values the statement compares (a
    // partial index, a range whose rows were counted), so that the estimate holds for
    // this text only.
    bool valueSensitive = false;
};

bool explain(SqlRunner &sql, const QString &statement, ExplainResult *result, SqlError *failure,
             Basis *basis = nullptr);
// The estimated seconds (infinite: unbounded); for a statement SQLite cannot compile,
// a scan of every table it names. `schema` keeps what was read of the job's schema for
// the next estimate (see SchemaCache).
double estimate(SqlRunner &sql, const QString &statement, Basis *basis, SchemaCache *schema = nullptr);

} // namespace StatementExplain
