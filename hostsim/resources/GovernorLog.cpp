/*
 * Builds the rows the resource governor logs without writing them: a tracking row for YKRVLOG in
 * the data library and a message row for HSMSGQ in the system library, each an INSERT with its
 * bound values.
 */
#include "hostsim/resources/GovernorLog.h"

#include "hostsim/policies/PolicyLog.h"
#include "hostsim/storage/HostNames.h"

HostRecord GovernorLog::tracking(const Event &event)
{
    const QString time = PolicyLog::timestamp(event.when);
    // The first ten characters of the timestamp fill LOGDATE. An unset action is stored as one
    // blank, and the statement and detail are cut to 2000 and 256 characters.
    return {HostNames::dataLibrary,
            QStringLiteral("INSERT INTO YKRVLOG (LOGTIME, LOGDATE, PROFILE, JOBNAME, EXITTYPE, TEMPLNAME, TIMEID, EVENT, "
                           "THRESHOLD, ACTION, SIMULATED, ESTTIME, STATEMENT, DETAIL) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {time, time.left(10), event.profile, event.job, event.exitType, event.policy, event.timeId, event.event,
             event.threshold, event.action.isNull() ? QStringLiteral(" ") : QString(event.action),
             event.simulated ? QStringLiteral("Y") : QStringLiteral("N"), event.estimate, event.statement.left(2000),
             event.detail.left(256)}};
}

HostRecord GovernorLog::message(const QDateTime &when, const QString &library, const QString &queue,
                                            const QString &text)
{
    return {HostNames::systemLibrary,
            QStringLiteral("INSERT INTO HSMSGQ (SENT, QUEUELIB, QUEUE, MSGID, TEXT) VALUES (?, ?, ?, ?, ?)"),
            {PolicyLog::timestamp(when), library, queue, QStringLiteral("CPI9801"), text.left(512)}};
}
