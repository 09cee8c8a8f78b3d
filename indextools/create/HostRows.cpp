/*
 * Runs one SQL select on the active system's connection and returns the filled result set, which
 * the caller then owns.
 */
#include "indextools/create/HostRows.h"

#include "hostaccess/ActiveSystem.h"
#include "hostaccess/TBsResults.h"

std::unique_ptr<TBsResults> HostRows::select(const QString &sql)
{
    auto results = std::make_unique<TBsResults>();
    results->BsComm = ActiveSystem::connection();
    results->SqlStmt = sql;
    results->SqlPath = true;
    results->Refresh();
    return results;
}
