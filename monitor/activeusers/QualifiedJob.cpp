/*
 * Checks job identities before they reach host commands. parse() splits a slash-separated text and
 * hands the parts to of(). of() trims each part and accepts the job only when the number is six
 * ASCII digits and the user and name pass ObjectName::isValid.
 */
#include "monitor/activeusers/QualifiedJob.h"

#include "hostaccess/ObjectName.h"

#include <QStringList>

namespace {

bool isJobNumber(const QString &number)
{
    if (number.size() != 6)
        return false;
    for (const QChar c : number) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

std::optional<QualifiedJob> QualifiedJob::parse(const QString &text)
{
    // For example, "123456/USER/NAME" gives three parts; an extra or a missing slash returns
    // nothing before any part is checked.
    const QStringList parts = text.trimmed().split(u'/');
    if (parts.size() != 3)
        return std::nullopt;
    return of(parts[0], parts[1], parts[2]);
}

std::optional<QualifiedJob> QualifiedJob::of(const QString &number, const QString &user, const QString &name)
{
    QualifiedJob job{number.trimmed(), user.trimmed(), name.trimmed()};
    if (!isJobNumber(job.number) || !ObjectName::isValid(job.user) || !ObjectName::isValid(job.name))
        return std::nullopt;
    return job;
}
