/*
 * Builds the SQL text, grid rows and status messages that the index manager's tree objects use, as
 * plain functions over strings and row hashes with no host access of their own. Statements that
 * target one index of a build share `buildKey`. Each delete list comes back in the order it must
 * run, because later statements remove rows that earlier ones still select through.
 */
#include "indextools/advisor/ManagerTexts.h"

#include "hostaccess/ObjectName.h"
#include "hostaccess/SqlText.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

// A number written with a point, whatever the user's locale.
double pointNumber(const QString &text)
{
    return QLocale::c().toDouble(text.trimmed());
}

// The key of one index of a build.
QString buildKey(const QString &buildId, const QString &name, const QString &library)
{
    return QStringLiteral("IDXID = %1 AND IDXNAME = %2 AND IDXLIB = %3")
        .arg(buildId, SqlText::quoted(name), SqlText::quoted(library));
}

} // namespace

QString ManagerTexts::savingsText(const QString &advTime, const QString &advBTime, const QString &advCount)
{
    double seconds = pointNumber(advTime);
    // The larger of the two times decides the text.
    seconds = std::max(seconds, pointNumber(advBTime));
    QString time;
    if (seconds < 60) {
        time = QStringLiteral("about 1 minute");
    } else {
        // For example, "90.5" and "30" give 90.5 seconds, which is 1 minute and the text "1 to 6
        // minutes". A time of 7300 seconds gives 121 minutes, which reads "2 to 3 hours". Anything
        // under 60 seconds, unreadable text included, reads "about 1 minute".
        const qint64 minutes = qint64(std::trunc(seconds)) / 60;
        if (minutes < 60)
            time = QStringLiteral("%1 to %2 minutes").arg(minutes).arg(minutes + 5);
        else
            time = QStringLiteral("%1 to %2 hours").arg(minutes / 60).arg(minutes / 60 + 1);
    }
    return QStringLiteral("Creating this index will save ") + time + QStringLiteral(" and ") + advCount
           + QStringLiteral(" temporary index builds.");
}

bool ManagerTexts::dropIndexEnabled(const QString &status)
{
    // The comparison is case-sensitive, and any other status, the empty one included, allows a
    // drop.
    return status != QLatin1String("ERROR") && status != QLatin1String("SCHEDULED") && status != QLatin1String("Dropped");
}

IdxListRow ManagerTexts::adviceRow(const ManagerRow &row)
{
    const QString library = row.value(QStringLiteral("ADVLIB"));
    const QString file = row.value(QStringLiteral("ADVPF"));
    // The second slot joins library and file, so "A" and "B" give "A/B"; the last slot takes
    // ADVDIST.
    return {row.value(QStringLiteral("ADVCRTNAME")),
            {row.value(QStringLiteral("ADVCRTLIB")), library + u'/' + file, library, file,
             row.value(QStringLiteral("ADVTYPE")), row.value(QStringLiteral("ADVKEYS")),
             row.value(QStringLiteral("ADVDIST"))}};
}

IdxListRow ManagerTexts::buildRow(const ManagerRow &row)
{
    // A build row has no ADVDIST counterpart, so its last slot is always "0".
    return {row.value(QStringLiteral("IDXNAME")),
            {row.value(QStringLiteral("IDXLIB")), row.value(QStringLiteral("IDXDESC")), row.value(QStringLiteral("IDXPFL")),
             row.value(QStringLiteral("IDXPF")), row.value(QStringLiteral("IDXTYPE")), row.value(QStringLiteral("IDXKEYS")),
             QStringLiteral("0")}};
}

QString ManagerTexts::dropIndex(const QString &library, const QString &name)
{
    // If either name fails the host-name check, the result is empty, and callers skip it.
    if (!ObjectName::isValid(library) || !ObjectName::isValid(name))
        return {};
    return QStringLiteral("DROP INDEX %1/%2").arg(library, name);
}

QString ManagerTexts::markDropped(const QString &buildId, const QString &name, const QString &library)
{
    return QStringLiteral("UPDATE YKIXMIDX SET IDXSTS = 'Dropped' WHERE ") + buildKey(buildId, name, library);
}

QStringList ManagerTexts::deleteSession(const QString &sessionId)
{
    return {QStringLiteral("DELETE FROM YKADVIX WHERE ADVANID = %1").arg(sessionId),
            QStringLiteral("DELETE FROM YKADVIXNAM WHERE ADVANID = %1").arg(sessionId)};
}

QStringList ManagerTexts::deleteCategory(const QString &categoryId)
{
    const QString builds = QStringLiteral("SELECT IDXID FROM YKIXMIDX WHERE CATID = %1").arg(categoryId);
    // The schedule rows are removed through YKIXMSCDS before the link rows go, and the logs are
    // removed through YKIXMIDX before the builds go. The category row comes last, because every
    // earlier subquery still needs the rows that the later statements delete.
    return {QStringLiteral("DELETE FROM YKSCD WHERE SCDID IN (SELECT SCDID FROM YKIXMSCDS WHERE IDXID IN (%1))").arg(builds),
            QStringLiteral("DELETE FROM YKSCD WHERE SCDID IN (%1)").arg(builds),
            QStringLiteral("DELETE FROM YKIXMSCDS WHERE IDXID IN (%1)").arg(builds),
            QStringLiteral("DELETE FROM YKIXMLOG WHERE LOGID IN (SELECT LOGID FROM YKIXMIDX WHERE CATID = %1)").arg(categoryId),
            QStringLiteral("DELETE FROM YKIXMIDX WHERE CATID = %1").arg(categoryId),
            QStringLiteral("DELETE FROM YKIXMCAT WHERE CATID = %1").arg(categoryId)};
}

QStringList ManagerTexts::deleteBuild(const QString &buildId, const QString &name, const QString &library)
{
    const QString key = buildKey(buildId, name, library);
    // The log goes first because its subquery reads the index row that the second statement
    // removes. A log is kept while any other YKIXMIDX row still holds its LOGID.
    return {QStringLiteral("DELETE FROM YKIXMLOG WHERE LOGID IN (SELECT LOGID FROM YKIXMIDX WHERE %1) "
                           "AND LOGID NOT IN (SELECT LOGID FROM YKIXMIDX WHERE NOT (%1))")
                .arg(key),
            QStringLiteral("DELETE FROM YKIXMIDX WHERE ") + key};
}

bool ManagerTexts::isId(const QString &text)
{
    // At most 18 digits are allowed, so `toLongLong` on a match cannot overflow `qint64`. Empty
    // text, spaces and a leading '+' all fail.
    static const QRegularExpression form(QStringLiteral("^-?\\d{1,18}$"));
    return form.match(text).hasMatch();
}
