#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <QList>
#include <QString>

#include <optional>

class HostContext;
class SqliteConnection;

// Whom a security policy may run its requests as: an existing user profile that is no
// group, and one that raises no authority (the security officer, *ALLOBJ or *SECADM)
// unless a security officer named it. The guard refuses requests under any other
// proxy; a unit of work that would name a raising one, by anyone but a security
// officer, is refused at its COMMIT with the guard's message.
namespace ProxyRule {

struct Proxy
{
    QString name;
    bool exists = false;
    bool isGroup = false;
};

// The profile as the host keeps it.
Proxy of(const HostContext &host, const QString &name);
// The refusal of requests run as `proxy`; nothing when they may run as it.
std::optional<HostMessage> refusal(const HostContext &host, const Proxy &proxy, bool namedByOfficer);
// The refusal of the policy rows (YKMONSEC) `writer` is about to commit, as its
// connection sees them: the first proxy they name that raises authority, unless the
// writer is a security officer.
std::optional<HostMessage> refusedRows(const HostContext &host, SqliteConnection &connection, const QString &writer,
                                       const QList<qint64> &rows);

} // namespace ProxyRule
