/*
 * Decides which jobs and statements a collecting profile keeps. acceptsJob checks a job against
 * the profile's job list, or else against every filter kind. acceptsTime checks the threshold, and
 * acceptsFiles checks LIB/FILE entries. addJobValue and setFileFilter fill the filter before any
 * matching. Names are compared without regard to case, and a pattern ending in '*' matches by
 * prefix.
 */
#include "hostsim/usage/ProfileFilter.h"

#include "hostsim/usage/UsageTables.h"

#include <QRegularExpression>

#include <limits>

namespace {

const QString jobIp = QStringLiteral("JOBIP");
const QString jobName = QStringLiteral("JOBNAME");
const QString serverJobName = QStringLiteral("QSQSRVR");

} // namespace

void ProfileFilter::addJobValue(const QString &kind, const QString &value)
{
    // The kind is trimmed and upper-cased so that it meets the fixed kind names; repeated values
    // are kept.
    jobValues[kind.trimmed().toUpper()] << value.trimmed();
}

void ProfileFilter::setFileFilter(const QString &text)
{
    QString entries = text.trimmed();
    static const QRegularExpression older(QStringLiteral("^TABLEFILTER\\((.*)\\)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto m = older.match(entries);
    if (m.hasMatch())
        entries = m.captured(1).replace(u',', u' ');
    files = entries.toUpper().split(u' ', Qt::SkipEmptyParts);
}

bool ProfileFilter::matchesGeneric(const QString &pattern, const QString &value)
{
    // "ABC*" matches every value beginning with ABC, without regard to case; "*" alone matches
    // anything.
    if (pattern.endsWith(u'*'))
        return value.startsWith(pattern.chopped(1), Qt::CaseInsensitive);
    return value.compare(pattern, Qt::CaseInsensitive) == 0;
}

bool ProfileFilter::matchesKind(const QString &kind, const QString &value) const
{
    const auto values = jobValues.constFind(kind);
    // A kind without values restricts nothing.
    if (values == jobValues.cend() || values->isEmpty())
        return true;
    // The QSQSRVR exception applies only to the job name, only when the profile's flag is set, and
    // only on an exact, case-sensitive match.
    if (kind == jobName && qsqsrvr && value == serverJobName)
        return true;
    for (const QString &pattern : *values) {
        if (matchesGeneric(pattern, value))
            return true;
    }
    return false;
}

bool ProfileFilter::matchesAddress(const QString &address) const
{
    const QStringList values = jobValues.value(jobIp);
    if (values.isEmpty())
        return true;
    const qint64 number = UsageTables::ipToNumber(address);
    for (const QString &value : values) {
        const QStringList bounds = value.split(u',');
        const qint64 low = bounds.first().trimmed().toLongLong();
        // A value without a comma is a one-number range. Bounds that are not numbers read as 0,
        // and both ends are inclusive.
        const qint64 high = bounds.size() > 1 ? bounds.at(1).trimmed().toLongLong() : low;
        // An address whose number is negative matches no range.
        if (number >= 0 && number >= low && number <= high)
            return true;
    }
    return false;
}

bool ProfileFilter::acceptsJob(const JobIdentity &job) const
{
    if (followsJobList)
        return jobs.contains(job.number + u'/' + job.user + u'/' + job.name, Qt::CaseInsensitive);
    return matchesKind(jobName, job.name) && matchesKind(QStringLiteral("JOBUSER"), job.user)
           && matchesKind(QStringLiteral("JOBPROFILE"), job.currentUser)
           && matchesKind(QStringLiteral("JOBGROUP"), job.group)
           && matchesKind(QStringLiteral("JOBSUBSYS"), job.subsystem) && matchesAddress(job.address);
}

bool ProfileFilter::matchesFile(const QString &file) const
{
    const QString library = file.section(u'/', 0, 0);
    // The file name is everything after the first '/'; a file without '/' has an empty name.
    const QString name = file.section(u'/', 1);
    for (const QString &entry : files) {
        const QString entryLibrary = entry.section(u'/', 0, 0);
        const QString entryFile = entry.section(u'/', 1);
        if (matchesGeneric(entryLibrary, library)
            && (entryFile == QLatin1String("*ALL") || matchesGeneric(entryFile, name)))
            return true;
    }
    return false;
}

bool ProfileFilter::acceptsTime(qint64 elapsedMicroseconds) const
{
    constexpr qint64 perSecond = 1000000;
    if (thresholdSeconds <= 0)
        return true;
    // A threshold longer than microseconds can count is never passed.
    return thresholdSeconds <= std::numeric_limits<qint64>::max() / perSecond
           && elapsedMicroseconds > thresholdSeconds * perSecond;
}

bool ProfileFilter::acceptsFiles(const QStringList &touched) const
{
    // An empty file list keeps a statement whatever tables it used, even none.
    if (files.isEmpty())
        return true;
    for (const QString &file : touched) {
        if (matchesFile(file))
            return true;
    }
    return false;
}
