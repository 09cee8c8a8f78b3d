#pragma once

#include "hostsim/usage/ProfileFilter.h"

#include <QList>

class SqliteConnection;

// Reads the profiles that are collecting now, with their filters, from the data library.
namespace ActiveProfiles {
bool load(SqliteConnection &db, QList<ProfileFilter> *profiles);
}
