#pragma once

#include "hostsim/jobs/HostMessage.h"
#include "hostsim/sql/SqlResult.h"

// SQLite failures as the host's SQL messages.
namespace SqlMessages {
HostMessage fromSqlite(const SqlError &error);
}
