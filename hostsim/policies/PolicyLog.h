#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantList>

class HostContext;
class SqliteConnection;

// What the host's exit programs log in the data library for the tracking reports: each
// connection through an interface, accepted or refused (YKCONLOG), and each audited
// operation with its statement or command text (YKSQLLOG); and the clean-up of both
// after the hours YKRVOPT keeps them.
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
    QString profile; // the profile the operation ran as
    QString job;
    QString exitType;
    QString text;
};

// Written through the session's connection, so that a log row never waits for the
// session's own open transaction.
bool insert(SqliteConnection &session, const QString &sql, const QVariantList &values, QString *error);
bool logConnection(SqliteConnection &session, const Connection &entry, QString *error);
bool logOperation(SqliteConnection &session, const Operation &entry, QString *error);

// Deletes the log rows older than YKRVOPT's clean-up hours before `now`; a clean-up
// period of 0 keeps everything.
bool cleanUp(const HostContext &host, const QDateTime &now, QString *error);

// The host's timestamp text of a time, which sorts as the time does.
QString timestamp(const QDateTime &when);

} // namespace PolicyLog
