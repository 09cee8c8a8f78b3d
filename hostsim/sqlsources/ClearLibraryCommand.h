#pragma once

#include "hostsim/jobs/HostMessage.h"

class HostCommand;
class HostAuthority;
class SqlRunner;

// CLRLIB LIB(name): deletes every object of a library, its files and its catalogued
// objects, and keeps the library. QTEMP is the job's own. The system library and the
// product's libraries are refused, as the host refuses clearing libraries it runs from.
class ClearLibraryCommand
{
public:
    ClearLibraryCommand(SqlRunner &sql, HostAuthority &authority);

    static bool handles(const HostCommand &command);
    bool run(const HostCommand &command, HostMessage *error);

private:
    bool execute(const QString &sql, const QVariantList &bindings, HostMessage *error);
    bool forgetObjectsOf(const QString &library, HostMessage *error);

    SqlRunner &m_sql;
    HostAuthority &m_authority;
};
