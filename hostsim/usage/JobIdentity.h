#pragma once

#include <QString>

// What the usage filters look at of the job that runs a statement.
struct JobIdentity
{
    QString number;
    QString user;        // the job's user (server jobs run under QUSER)
    QString name;
    QString currentUser; // the signed-on profile
    QString group;       // the current user's group profile
    QString address;     // the client's dotted IPv4 address
    QString subsystem;

    // "number/user/name"
    QString qualified() const { return number + u'/' + user + u'/' + name; }
    // From a qualified job name "number/user/name".
    static JobIdentity fromJobName(const QString &qualified);
};
