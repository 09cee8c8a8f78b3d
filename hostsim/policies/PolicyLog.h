#pragma once

#include "hostsim/server/HostRecord.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>

class HostContext;
class HostStorage;

// What the host's exit programs log in the data library for the tracking reports: each
// connection through an interface, accepted or refused (YKCONLOG), and each audited
// operation with its statement or command text (YKSQLLOG); and the clean-up of these
// and the other tracking and audit logs after the hours YKRVOPT keeps them.
namespace PolicyLog {

struct Connection
{
    QDateTime when;
    QString profile;
    QString exitType;
    QString clientAddress;
    QString job;
    bool accepted = true;
    QString reason; // why it was refused
};

struct Operation
{
    QDateTime when;
    QString profile;   // the signed-on user
    QString proxyUser; // the profile it ran as, "*NONE" for its own
    QString job;       // the job it ran in
    QString exitType;
    QString text;
};

// The rows, kept as the host's records (see RecordWriter).
HostRecord connection(const Connection &entry);
HostRecord operation(const Operation &entry);

// YKSQLLOG's column of the proxy profile, which a host made before it lacks; the
// hosts made since have it.
bool addProxyColumn(const HostStorage &storage, QString *error);

// Deletes the log rows older than YKRVOPT's clean-up hours before `now`; a clean-up
// period of 0 keeps everything.
bool cleanUp(const HostContext &host, const QDateTime &now, QString *error);

// The host's timestamp text of a time, which sorts as the time does.
QString timestamp(const QDateTime &when);

} // namespace PolicyLog
