#include "hostsim/resources/GovernorLog.h"

#include "hostsim/policies/PolicyLog.h"
#include "hostsim/sql/SqliteConnection.h"

using PolicyLog::insert;

bool GovernorLog::write(SqliteConnection &session, const Event &event, QString *error)
{
    const QString time = PolicyLog::timestamp(event.when);
    return insert(session,
                  QStringLiteral("INSERT INTO YKDATA.YKRVLOG (LOGTIME, LOGDATE, PROFILE, JOBNAME, EXITTYPE, TEMPLNAME, "
                                 "TIMEID, EVENT, THRESHOLD, ACTION, SIMULATED, ESTTIME, STATEMENT, DETAIL) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {time, time.left(10), event.profile, event.job, event.exitType, event.policy, event.timeId, event.event,
                   event.threshold, event.action.isNull() ? QStringLiteral(" ") : QString(event.action),
                   event.simulated ? QStringLiteral("Y") : QStringLiteral("N"), event.estimate,
                   event.statement.left(2000), event.detail.left(256)},
                  error);
}

bool GovernorLog::sendMessage(SqliteConnection &session, const QDateTime &when, const QString &library,
                              const QString &queue, const QString &text, QString *error)
{
    return insert(session,
                  QStringLiteral("INSERT INTO QSYS.HSMSGQ (SENT, QUEUELIB, QUEUE, MSGID, TEXT) VALUES (?, ?, ?, ?, ?)"),
                  {PolicyLog::timestamp(when), library, queue, QStringLiteral("CPI9801"), text.left(512)}, error);
}
