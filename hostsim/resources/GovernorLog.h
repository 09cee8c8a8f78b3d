#pragma once

#include <QDateTime>
#include <QString>

class SqliteConnection;

// What the resource governor writes: its tracking rows (YKRVLOG), which the resources
// program's reports read, and the messages of its message-queue action (QSYS/HSMSGQ).
// Written through the session's connection, so that a row never waits for the session's
// own open transaction.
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

bool write(SqliteConnection &session, const Event &event, QString *error);

bool sendMessage(SqliteConnection &session, const QDateTime &when, const QString &library, const QString &queue,
                 const QString &text, QString *error);

} // namespace GovernorLog
