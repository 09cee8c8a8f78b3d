#pragma once

#include "clientshell/PrivilegeGate.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The resources program's rules for letting a sign-on stand, after the level exchange
// and the privilege rows: a return code of 99 only advises a newer client, any other
// code above 0 refuses; a server below "DBA2.5.000" is refused; above "DBA1.0.001"
// the user needs the CONNECT privilege, which QSECOFR always has. A refused sign-on
// drops the connection.
namespace SignOnRules {

QString clientLevel();        // "DBA4.0.001"
QString minimumServerLevel(); // "DBA2.5.000"

// The refusal of a server below the minimum level; empty for a level that will do.
QString serverRefusal(const QString &serverLevel);

// Whether the privilege rows are read (and `Facts::privileges` given) at that level.
bool readsPrivileges(const QString &serverLevel);

struct Facts
{
    int returnCode = 0;
    QString serverLevel;
    QString user;
    // The user's privilege rows; nothing when they could not be read.
    std::optional<QList<PrivilegeGate::Row>> privileges;
};

struct Decision
{
    bool admitted = false;
    bool disconnect = false;
    QStringList messages; // shown in this order
};

Decision decide(const Facts &facts);

} // namespace SignOnRules
