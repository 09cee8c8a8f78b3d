/*
 * Holds the fixed table of the console's batch schedules and builds the SQL that removes schedule
 * entries from YKSCD and YKSCDCOL. The table is built once on first use and looked up by its exact
 * operation text. The removal builders sort and deduplicate their input, then emit two DELETE
 * statements per item, always in the same order.
 */
#include "indextools/autodba/actions/AutoDbaSchedules.h"

#include <algorithm>

namespace {

// The two refusals differ only in the blank count after the first sentence; callers pick one
// through refusalTwoBlanks or refusalOneBlank, so the texts must stay as they are.
const QString schedRefusal2 =
    QStringLiteral("You are not authorized to schedule Autonomic DBA commands.  Contact your administrator for authorization.");
const QString schedRefusal1 =
    QStringLiteral("You are not authorized to schedule Autonomic DBA commands. Contact your administrator for authorization.");
} // namespace

namespace AutoDbaSchedules {

const QList<Schedule> &schedules()
{
    // Both privileges carry the same AUTOSCHED code and differ only in their refusal text.
    static const Privilege sched2{QStringLiteral("AUTOSCHED"), schedRefusal2};
    static const Privilege sched1{QStringLiteral("AUTOSCHED"), schedRefusal1};
    // Built once, on the first call, and kept for the life of the program. That is why find can
    // hand out pointers into it.
    static const QList<Schedule> all = {
        {QStringLiteral("Discover all"), {sched2, AutoDbaPrivileges::generateAdvice()}, QStringLiteral("AutoDBA scheduled *DISCOVERY"),
         QStringLiteral("AUTODBA OPTION(*DISCOVERY)")},
        {QStringLiteral("Execute all actions"), {sched2, AutoDbaPrivileges::executeAdvice()}, QStringLiteral("AutoDBA scheduled *ACTIONS"),
         QStringLiteral("AUTODBA OPTION(*ACTIONS)")},
        {QStringLiteral("Discover and execute all actions"), {sched2, AutoDbaPrivileges::generateAdvice(), AutoDbaPrivileges::executeAdvice()},
         QStringLiteral("Autonomic DBA scheduled *BOTH discovery and actions"), QStringLiteral("AUTODBA OPTION(*BOTH)")},
        {QStringLiteral("Undo all"), {sched1, AutoDbaPrivileges::undoExecuted()}, QStringLiteral("Autonomic DBA scheduled UNDO *ALL"),
         QStringLiteral("UNDO ACTIONKEY(*ALL)")},
    };
    return all;
}

// The match is exact and case-sensitive; null when no schedule has that operation text.
const Schedule *find(const QString &operation)
{
    const QList<Schedule> &all = schedules();
    const auto found = std::find_if(all.begin(), all.end(), [&](const Schedule &s) { return s.operation == operation; });
    return found == all.end() ? nullptr : &*found;
}

QString entryType()
{
    return QStringLiteral("AUTODBA");
}

QString jobName()
{
    return QStringLiteral("YKAUTODBA");
}

QString jobDescription()
{
    return QStringLiteral("YKAUTODBA");
}

QString refusalTwoBlanks()
{
    return schedRefusal2;
}

QString refusalOneBlank()
{
    return schedRefusal1;
}

QStringList removeEntries(const QStringList &pairs)
{
    // The sort is by text, so "10=20" comes before "9=12". The duplicates are removed after
    // sorting, so each pair yields its statements once.
    QStringList sorted = pairs;
    sorted.sort();
    sorted.removeDuplicates();
    QStringList statements;
    for (const QString &pair : sorted) {
        // The start is the text before the first '=' and the end is everything after it: "12=15"
        // gives start "12" and end "15".
        const QString start = pair.section(u'=', 0, 0);
        const QString end = pair.section(u'=', 1);
        // Deletes both schedule entries of the pair from YKSCD, then the YKSCDCOL row that links
        // them.
        statements << QStringLiteral("DELETE FROM YKSCD A WHERE SCDID = ") + start + QStringLiteral(" OR SCDID = ") + end
                   << QStringLiteral("DELETE FROM YKSCDCOL WHERE STARTID = ") + start + QStringLiteral(" AND ENDID = ")
                          + end;
    }
    return statements;
}

QStringList removeSchedules(const QList<qint64> &ids)
{
    QList<qint64> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    // std::unique only drops neighbouring repeats, so the sort must come first.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QStringList statements;
    for (qint64 id : sorted) {
        const QString text = QString::number(id);
        // The YKSCD rows are found through the schedule's YKSCDCOL rows. Running the YKSCDCOL
        // delete first would leave the EXISTS nothing to match, and the entries would stay behind.
        statements << QStringLiteral("DELETE FROM YKSCD A WHERE EXISTS (SELECT 1 FROM YKSCDCOL B WHERE B.SCHEDULEID = ")
                              + text + QStringLiteral(" AND (A.SCDID = B.STARTID OR A.SCDID = B.ENDID))")
                   << QStringLiteral("DELETE FROM YKSCDCOL WHERE SCHEDULEID = ") + text;
    }
    return statements;
}

} // namespace AutoDbaSchedules
