#pragma once

#include "hostsim/server/HostRecord.h"

#include <QDateTime>
#include <QString>

// What the resource governor writes: its tracking rows (YKRVLOG), which the resources
// program's reports read, and the messages of its message-queue action (QSYS/HSMSGQ).
// They are kept as the host's records (see RecordWriter), never through the session's
// connection: a session's transaction neither holds them up nor takes them back.
namespace GovernorLog {

struct Event
{
    QDateTime when;
    QString profile;
    QString job;
    QString exitType;
    QString policy; // the template
    int timeId = 0;
    QString event; // CNCT, SQL, DFT, T1..T4, WARN, DENY, FAIL
    int threshold = 0;
    QChar action;  // the action letter; blank for events of no action
    bool simulated = false;
    int estimate = 0; // estimated seconds of the statement
    QString statement;
    QString detail;
};

HostRecord tracking(const Event &event);

HostRecord message(const QDateTime &when, const QString &library, const QString &queue, const QString &text);

} // namespace GovernorLog
