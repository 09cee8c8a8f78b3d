#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class SqlRunner;

// The procedures an SQL CALL reaches, by routine name (upper case). Filled before
// the host serves; read by every session after.
class ProcedureRegistry
{
public:
    // Runs in the calling job's SQL; `arguments` are the call's argument texts as written.
    using Procedure = std::function<bool(SqlRunner &runner, const QStringList &arguments, HostMessage *error)>;

    void add(const QString &routine, Procedure procedure);
    // Empty when no procedure of that name is registered.
    Procedure find(const QString &routine) const;

private:
    QHash<QString, Procedure> m_procedures;
};
