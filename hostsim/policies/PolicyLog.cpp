/*
 * Builds the INSERT records for YKCONLOG and YKSQLLOG and deletes old log rows. connection and
 * operation only return HostRecords for a writer to run; both take LOGTIME from timestamp and
 * LOGDATE from its first ten characters. cleanUp runs its own statements directly on the data
 * library's file.
 */
#include "hostsim/policies/PolicyLog.h"

#include "hostsim/server/HostContext.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

QString PolicyLog::timestamp(const QDateTime &when)
{
    // The milliseconds are padded with "000" to six fractional digits. The fixed width makes text
    // order follow time order: 09:05:07.123 ends in "09.05.07.123000".
    return when.toString(QStringLiteral("yyyy-MM-dd-hh.mm.ss.zzz000"));
}

HostRecord PolicyLog::connection(const Connection &entry)
{
    const QString time = timestamp(entry.when);
    // LOGDATE is the "yyyy-MM-dd" prefix of LOGTIME.
    return {HostNames::dataLibrary,
            QStringLiteral("INSERT INTO YKDATA.YKCONLOG (LOGTIME, LOGDATE, PROFILE, EXITTYPE, CLIENTIP, JOBNAME, "
                                  "ACCEPTED, REASON) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {time, time.left(10), entry.profile, entry.exitType, entry.clientAddress, entry.job,
             entry.accepted ? QStringLiteral("Y") : QStringLiteral("N"), entry.reason}};
}

HostRecord PolicyLog::operation(const Operation &entry)
{
    const QString time = timestamp(entry.when);
    // The statement text is cut to 2000 characters, and the measurement columns are fixed at zero
    // or 'N'.
    return {HostNames::dataLibrary,
            QStringLiteral("INSERT INTO YKDATA.YKSQLLOG (LOGTIME, LOGDATE, PROFILE, JOBNAME, EXITTYPE, STATEMENT, "
                                  "LIBNAME, FILENAME, CPUMS, ELAPSEDMS, AUXIO, ROWSRET, TEMPIDX, CANCELED, QRYLIMIT, "
                                  "ESTTIME, PROXYUSER) VALUES (?, ?, ?, ?, ?, ?, '', '', 0, 0, 0, 0, 0, 'N', 0, 0, ?)"),
            {time, time.left(10), entry.profile, entry.job, entry.exitType, entry.text.left(2000), entry.proxyUser}};
}

bool PolicyLog::addProxyColumn(const HostStorage &storage, QString *error)
{
    // The default '*NONE' gives existing rows the value of a request run as its own user.
    return storage.addColumn(HostNames::dataLibrary, QStringLiteral("YKSQLLOG"), QStringLiteral("PROXYUSER"),
                             QStringLiteral("CHAR(10) COLLATE RTRIM NOT NULL DEFAULT '*NONE'"), error);
}

bool PolicyLog::cleanUp(const HostContext &host, const QDateTime &now, QString *error)
{
    const QString path = host.storage().libraryPath(HostNames::dataLibrary);
    ResultTable options;
    SqlError failure;
    if (!SqliteConnection::runOnce(path, QStringLiteral("SELECT RVCLNHRS FROM YKRVOPT"), {}, &options, &failure)) {
        *error = failure.text;
        return false;
    }
    // With no YKRVOPT row the hours count as 0, and like a negative value this keeps everything.
    const qint64 hours = options.rows.isEmpty() ? 0 : options.rows.first().value(0).toLongLong();
    if (hours <= 0)
        return true;
    // The cutoff is now minus the hours: 48 deletes rows older than two days. The text comparison
    // relies on timestamp sorting as time does.
    const QString before = timestamp(now.addSecs(-hours * 3600));
    // Stops at the first table whose delete fails; deletes already done on earlier tables stay
    // done.
    for (const char *table : {"YKCONLOG", "YKSQLLOG", "YKOBJLOG", "YKAUDLOG", "YKAUDJOBL", "YKRVLOG"}) {
        ResultTable ignored;
        if (!SqliteConnection::runOnce(path, QStringLiteral("DELETE FROM %1 WHERE LOGTIME < ?").arg(QLatin1String(table)),
                                       {before}, &ignored, &failure)) {
            *error = failure.text;
            return false;
        }
    }
    return true;
}
