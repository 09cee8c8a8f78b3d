/*
 * Builds the SQL that inserts one YKSCD row and deletes a row by its SCDID. The time is wrapped in
 * tripled quotes, so the statement text reads '''08:30:00''' and the column holds '08:30:00',
 * quotes included. The three fixed values '*JOBD', '' and '*CURRENT' bring the count to sixteen
 * values.
 */
#include "clientshell/schedules/ScheduleRow.h"

#include "hostaccess/SqlText.h"

QString ScheduleRow::insertStatement() const
{
    return QStringLiteral("INSERT INTO YKSCD VALUES(") + id + QStringLiteral(", '") + SqlText::escaped(type)
           + QStringLiteral("', '") + SqlText::escaped(job.trimmed()) + QStringLiteral("', '") + SqlText::escaped(frequency.trimmed())
           + QStringLiteral("', '") + SqlText::escaped(days.trimmed()) + QStringLiteral("', '") + date + QStringLiteral("', '''") + SqlText::escaped(time)
           + QStringLiteral("''', '") + SqlText::escaped(weeks.trimmed()) + QStringLiteral("', '") + SqlText::escaped(jobd.trimmed())
           + QStringLiteral("', '") + SqlText::escaped(jobdLib.trimmed())
           + QStringLiteral("', '*JOBD', '', '*CURRENT', '") + SqlText::escaped(listText.trimmed())
           + QStringLiteral("','") + SqlText::escaped(command) + QStringLiteral("', '") + omits + QStringLiteral("')");
}

QString ScheduleRow::deleteStatement(const QString &id)
{
    // The id goes in unquoted, just as it does in the insert.
    return QStringLiteral("DELETE FROM YKSCD WHERE SCDID = ") + id;
}
