#pragma once

#include "hostsim/explain/PlanExplainer.h"

class SqlRunner;
struct SqlError;

// Explains one statement of a job without running it: SQLite's plan of it on the job's
// own (confined) connection, read with the tables' figures and the job's library list.
namespace StatementExplain {

bool explain(SqlRunner &sql, const QString &statement, ExplainResult *result, SqlError *failure);

} // namespace StatementExplain
