#pragma once

#include "hostsim/HostMessage.h"
#include "hostsim/SqlResult.h"

// SQLite failures as the host's SQL messages.
namespace SqlMessages {
HostMessage fromSqlite(const SqlError &error);
}
