/*
 * Turns the host's YKTIME rows into TimeFrame values and turns an edited TimeFrameList back into
 * the SQL statements that rewrite the table. fromRows keeps only rows with a positive id and valid
 * start and end times, reports the rest in problems and collects their parsed ids in unread. apply
 * then deletes only YKTIME rows whose ids are not in the list's unread ids, so rows that could not
 * be read survive the rewrite. apply checks the data library and every frame before building any
 * statement, and ends with orphans, which clears monitor rows whose frame no longer exists.
 */
#include "resources/frames/FrameStatements.h"

#include "clientshell/policies/PeriodTime.h"
#include "hostaccess/ObjectName.h"
#include "hostaccess/SqlText.h"
#include "resources/frames/TimeFrameList.h"
#include "resources/templates/HostList.h"

namespace {

QString problemOf(const TimeFrame &frame)
{
    // The checks run in order and the first failing one decides the message.
    if (frame.name.trimmed().isEmpty())
        return QStringLiteral("Every time frame needs a name.");
    // The host's lists come back trimmed: such a name would read back as another's.
    if (frame.name.front().isSpace())
        return QStringLiteral("The name of a time frame cannot begin with a blank.");
    if (frame.name.size() > TimeFrame::nameLength)
        return QStringLiteral("The name of the time frame %1 is longer than 18 characters.").arg(frame.name);
    if (frame.description.size() > TimeFrame::descriptionLength)
        return QStringLiteral("The description of the time frame %1 is longer than 256 characters.").arg(frame.name);
    return QString();
}

QString libraryProblem(const QString &dataLibrary)
{
    if (ObjectName::isValid(dataLibrary))
        return QString();
    return QStringLiteral("The host named \"%1\" as its data library, which is no library name.").arg(dataLibrary);
}

QString insert(const TimeFrame &frame, const QString &dataLibrary)
{
    // The values follow the column order: the id as a bare number, the other four through
    // SqlText::quoted, times in PeriodTime's host text.
    return QStringLiteral("INSERT INTO ") + dataLibrary
           + QStringLiteral("/YKTIME (TIMEID, TIMENAME, TIMEDESC, TIMESTART, TIMEEND) VALUES(")
           + QString::number(frame.id) + u',' + SqlText::quoted(frame.name) + u',' + SqlText::quoted(frame.description)
           + u',' + SqlText::quoted(PeriodTime::hostText(frame.start)) + u','
           + SqlText::quoted(PeriodTime::hostText(frame.end)) + u')';
}

// " (4,12)": the ids as the list of an IN.
QString idList(const QList<int> &ids)
{
    QStringList texts;
    for (int id : ids)
        texts << QString::number(id);
    // An empty list would give " ()"; apply calls this only for lists it has checked are not
    // empty.
    return QStringLiteral(" (") + texts.join(u',') + u')';
}

} // namespace

QString FrameStatements::select()
{
    return QStringLiteral("SELECT * FROM YKTIME");
}

QString FrameStatements::selectByStart()
{
    return QStringLiteral("SELECT * FROM YKTIME ORDER BY TIMESTART");
}

QList<TimeFrame> FrameStatements::fromRows(const HostList &rows, QStringList *problems, QList<int> *unread)
{
    QList<TimeFrame> frames;
    for (int row = 0; row < rows.size(); ++row) {
        const auto value = [&](const char *column) { return rows.value(row, QLatin1String(column)); };
        bool idRead = false;
        // When TIMEID does not parse, toInt leaves idRead false and the id 0.
        const TimeFrame frame{value("TIMEID").toInt(&idRead), value("TIMENAME"), value("TIMEDESC"),
                              PeriodTime::parse(value("TIMESTART")), PeriodTime::parse(value("TIMEEND"))};
        // Id 0 is the frame of rows that belong to none (the security and monitor
        // programs' own): as a frame's it would take those rows with it.
        if (idRead && frame.id > 0 && frame.start.isValid() && frame.end.isValid()) {
            frames << frame;
            continue;
        }
        *problems << (idRead && frame.id <= 0
                          ? QStringLiteral("The time frame %1 (%2 to %3) has the id %4, which is no time frame's.")
                                .arg(frame.name, value("TIMESTART"), value("TIMEEND"))
                                .arg(frame.id)
                          : QStringLiteral("The time frame %1 (%2 to %3) could not be read.")
                                .arg(frame.name, value("TIMESTART"), value("TIMEEND")));
        // A row with id 0 has a parsed id and lands in unread, so the rewrite keeps it; a row
        // whose id did not parse is reported but not added, so the rewrite deletes it.
        if (idRead && unread)
            *unread << frame.id;
    }
    return frames;
}

std::optional<QStringList> FrameStatements::apply(const TimeFrameList &list, const QString &dataLibrary,
                                                   QString *error)
{
    *error = libraryProblem(dataLibrary);
    // Once error holds a problem the remaining frames are not checked, so only the first problem
    // is returned.
    for (const TimeFrame &frame : list.frames()) {
        if (error->isEmpty())
            *error = problemOf(frame);
    }
    if (!error->isEmpty())
        return std::nullopt;
    QStringList statements;
    // Deleted frames lose their rows in the three monitor tables as well as in YKTIME, before the
    // rewrite.
    if (!list.deletions().isEmpty()) {
        const QString in = QStringLiteral(" WHERE TIMEID IN") + idList(list.deletions());
        for (const char *table : {"YKMONAUD", "YKMONSEC", "YKMONRES", "YKTIME  "})
            statements << QStringLiteral("DELETE FROM ") + QLatin1String(table) + in;
    }
    // Every YKTIME row not kept as unread is deleted and each frame of the list inserted again, so
    // the table ends up holding the list plus the unread rows.
    QString rewrite = QStringLiteral("DELETE FROM ") + dataLibrary + QStringLiteral("/YKTIME");
    if (!list.unread().isEmpty())
        rewrite += QStringLiteral(" WHERE TIMEID NOT IN") + idList(list.unread());
    statements << rewrite;
    for (const TimeFrame &frame : list.frames())
        statements << insert(frame, dataLibrary);
    // orphans comes last so it runs after the inserts, against the table as rewritten.
    return statements + orphans(dataLibrary);
}

QStringList FrameStatements::orphans(const QString &dataLibrary)
{
    QStringList statements;
    // timeid <> 0 spares the rows of id 0, which belong to no time frame.
    for (const char *table : {"YKMONAUD", "YKMONRES", "YKMONSEC"})
        statements << QStringLiteral("DELETE FROM ") + dataLibrary + u'/' + QLatin1String(table)
                          + QStringLiteral(" WHERE timeid <> 0 and timeid not in (select timeid from ") + dataLibrary
                          + QStringLiteral("/yktime)");
    return statements;
}
