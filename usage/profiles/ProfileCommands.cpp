/*
 * Builds the host command strings and SQL statements the profile window sends. Commands are
 * qualified with the program library, and the repository size update uses the data library.
 * Profile names enter their quoted literals through SqlText::escaped, while ids and sizes are
 * inserted as plain numbers. The static members need no library and are plain SELECTs on the
 * profile, run and schedule tables.
 */
#include "usage/profiles/ProfileCommands.h"

#include "hostaccess/SqlText.h"

ProfileCommands::ProfileCommands(const QString &programLibrary, const QString &dataLibrary)
    : m_programLibrary(programLibrary)
    , m_dataLibrary(dataLibrary)
{
}

QString ProfileCommands::start(qint64 profileId) const
{
    // The id is passed as quoted text together with '-1'; for example, id 42 in library LIB gives
    // CALL PGM(LIB/YKPRFSTR) PARM('42' '-1').
    return QStringLiteral("CALL PGM(%1/YKPRFSTR) PARM('%2' '-1')").arg(m_programLibrary).arg(profileId);
}

QString ProfileCommands::stop(qint64 profileId) const
{
    return QStringLiteral("CALL PGM(%1/YKPRFEnd) PARM('%2' '-1')").arg(m_programLibrary).arg(profileId);
}

QString ProfileCommands::deleteProfile(const QString &name) const
{
    return m_programLibrary + QStringLiteral("/DLTPRF PRF('") + SqlText::escaped(name) + QStringLiteral("')");
}

QString ProfileCommands::deleteCollection(const QString &name, qint64 runId) const
{
    // Names one run of the profile, with the run id written as quoted text; for example, run 7
    // adds COLLECTION('7').
    return m_programLibrary + QStringLiteral("/DLTPRF PRF('") + SqlText::escaped(name) + QStringLiteral("') COLLECTION('")
           + QString::number(runId) + QStringLiteral("')");
}

QString ProfileCommands::rename(const QString &oldName, const QString &newName) const
{
    return m_programLibrary + QStringLiteral("/RNMPRF ") + QStringLiteral("OLDPRF('") + SqlText::escaped(oldName)
           + QStringLiteral("') ") + QStringLiteral("NEWPRF('") + SqlText::escaped(newName) + QStringLiteral("')");
}

QString ProfileCommands::endAll() const
{
    return m_programLibrary + QStringLiteral("/ENDPRF PROFILE(*ALL)");
}

QString ProfileCommands::clearRepository() const
{
    return m_programLibrary + QStringLiteral("/CLRREP");
}

QString ProfileCommands::compress() const
{
    return m_programLibrary + QStringLiteral("/RGZREP");
}

QString ProfileCommands::setMaximumSize(qint64 megabytes) const
{
    // The number follows '=' with no blank and no quotes; for example, 500 gives ...SET REPMAXMEG
    // =500.
    return QStringLiteral("UPDATE ") + m_dataLibrary + QStringLiteral("/YKRREPCFG SET REPMAXMEG =")
           + QString::number(megabytes);
}

QString ProfileCommands::history(qint64 profileId)
{
    // Each start and end timestamp is split into separate DATE and TIME columns, and the rows are
    // ordered by the ENDDATE and ENDTIME aliases so that the latest scheduled end comes first.
    return QStringLiteral("SELECT DBID,DBBADRUN,TIME(DBSCDSTRT) AS STARTTIME,DATE(DBSCDSTRT) AS STARTDATE,"
                          "TIME(DBACTSTRT) AS ACTSTARTTIME,DATE(DBSCDEND) AS ENDDATE,TIME(DBACTEND) AS ACTENDTIME,"
                          "DATE(DBACTEND) AS ACTENDDATE,DATE(DBACTSTRT) AS ACTSTARTDATE, TIME(DBSCDEND) AS ENDTIME, "
                          "DBRUNID  FROM YKDBRUNS WHERE DBID = ")
           + QString::number(profileId) + QStringLiteral(" ORDER BY ENDDATE DESC, ENDTIME DESC");
}

QString ProfileCommands::profileById(qint64 profileId)
{
    return QStringLiteral("SELECT * FROM YKDBPROF WHERE DBID = ") + QString::number(profileId);
}

QString ProfileCommands::scheduledProfile(qint64 profileId, bool active)
{
    // The status is compared with an unquoted 1 or 0, so a row comes back only when the profile
    // appears in the schedule view with that DBSTATUS.
    return QStringLiteral("SELECT B.DBNAME FROM YKVDSCD A, YKDBPROF B WHERE A.DBID = ") + QString::number(profileId)
           + QStringLiteral(" AND A.DBID = B.DBID AND B.DBSTATUS = ") + (active ? u'1' : u'0');
}

QString ProfileCommands::scheduledEnd(qint64 profileId)
{
    // Restricts the result to the profile's schedule entries with STARTSTS 1 whose SCDID equals
    // ENDID, and returns at most one row.
    return QStringLiteral("SELECT SCDNBR,SCDNAME FROM YKSCDID, YKDTACOL WHERE DBID = ") + QString::number(profileId)
           + QStringLiteral(" AND STARTSTS = 1 AND SCDID = ENDID ") + QStringLiteral("FETCH FIRST ROW ONLY");
}
