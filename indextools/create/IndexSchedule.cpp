/*
 * Builds the host text that runs or schedules index builds by YKCRTIDX. It makes CALL commands for
 * the program, and INSERT statements for YKSCD that carry such a command as an escaped string.
 * createEntry writes the YKSCD insert by hand; buildEntry fills a ScheduleRow and lets it write
 * the statement.
 */
#include "indextools/create/IndexSchedule.h"

#include "hostaccess/SqlText.h"
#include "clientshell/schedules/ScheduleRow.h"
#include "clientshell/schedules/ScheduleText.h"

namespace {

// Used wherever the produced text must hold two quote characters in a row.
const QString doubledQuotes = QStringLiteral("''");

// Closes the PARM list, with *YES or *NO as the second parameter.
QString option(bool dropAll)
{
    return dropAll ? QStringLiteral(" *YES)") : QStringLiteral(" *NO)");
}

} // namespace

QString IndexSchedule::interactiveCommand(int scdId, bool dropAll)
{
    // For scdId 7 with dropAll set, this gives CALL PGM(YKCRTIDX) PARM('7' *YES), with the program
    // name unqualified.
    return QStringLiteral("CALL PGM(YKCRTIDX) PARM('") + QString::number(scdId) + u'\'' + option(dropAll);
}

QString IndexSchedule::scheduledCommand(const QString &programLibrary, int scdId, bool dropAll)
{
    // For library LIB, scdId 7 and no dropAll, this gives CALL PGM(LIB/YKCRTIDX) PARM(''7'' *NO),
    // with the identifier set in doubled quotes.
    return QStringLiteral("CALL PGM(") + programLibrary + QStringLiteral("/YKCRTIDX) PARM(''") + QString::number(scdId)
           + doubledQuotes + option(dropAll);
}

QString IndexSchedule::buildCommand(const QString &programLibrary, int statementId, int scheduleId)
{
    // Both numbers go in bare: library LIB with 3 and 9 gives CALL PGM(LIB/YKCRTIDX) PARM(3 9).
    return QStringLiteral("CALL PGM(%1/YKCRTIDX) PARM(%2 %3)").arg(programLibrary).arg(statementId).arg(scheduleId);
}

QString IndexSchedule::dateValue(const QDate &date)
{
    return ScheduleText::statementDate(date);
}

QString IndexSchedule::timeValue(const QTime &time)
{
    // Unlike dateValue, the time is wrapped in doubled quotes.
    return doubledQuotes + ScheduleText::hostTime(time) + doubledQuotes;
}

QString IndexSchedule::batchEntry(int scdId, const Job &job, const QString &command)
{
    // A batch entry is given *CURRENT as both its date and its time.
    return createEntry(scdId, job, QStringLiteral("*CURRENT"), QStringLiteral("*CURRENT"), command);
}

QString IndexSchedule::onceEntry(int scdId, const Job &job, const QDate &date, const QTime &time,
                                 const QString &command)
{
    return createEntry(scdId, job, dateValue(date), timeValue(time), command);
}

QString IndexSchedule::createEntry(int scdId, const Job &job, const QString &date, const QString &time,
                                   const QString &command)
{
    // The job name, description, library and the command are escaped; date and time go in exactly
    // as passed. The type is IDXCRT and the frequency *ONCE.
    return QStringLiteral("INSERT INTO YKSCD VALUES(") + QString::number(scdId) + QStringLiteral(", 'IDXCRT', '")
           + SqlText::escaped(job.name.trimmed()) + QStringLiteral("', '*ONCE', '', '") + date + QStringLiteral("', '")
           + time + QStringLiteral("', '', '") + SqlText::escaped(job.description.trimmed()) + QStringLiteral("', '")
           + SqlText::escaped(job.library.trimmed()) + QStringLiteral("', '*JOBD', '', '*CURRENT', '*NONE','")
           + SqlText::escaped(command) + QStringLiteral("', '')");
}

QString IndexSchedule::buildEntry(int scheduleId, const Job &job, const QDate &date, const QTime &time,
                                  const QString &file, const QString &library, const QString &command)
{
    // Fills a ScheduleRow instead of writing the insert by hand. Its type is IDXBUILD, and its
    // time is the bare host time, without the doubled quotes of timeValue.
    ScheduleRow row;
    row.id = QString::number(scheduleId);
    row.type = QStringLiteral("IDXBUILD");
    row.job = job.name;
    row.frequency = QStringLiteral("*ONCE");
    row.days = QStringLiteral("*NONE");
    row.date = dateValue(date);
    row.time = ScheduleText::hostTime(time);
    row.jobd = job.description;
    row.jobdLib = job.library;
    row.listText = QStringLiteral("Create index for file %1 in library %2").arg(file, library);
    row.command = command;
    row.omits = QStringLiteral("*NONE");
    return row.insertStatement();
}
