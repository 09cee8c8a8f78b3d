/*
 * Splits a qualified job name at '/' into number, user and name; parts that are absent stay empty.
 */
#include "hostsim/usage/JobIdentity.h"

#include <QStringList>

JobIdentity JobIdentity::fromJobName(const QString &qualified)
{
    const QStringList parts = qualified.split(u'/');
    JobIdentity job;
    job.number = parts.value(0);
    job.user = parts.value(1);
    job.name = parts.value(2);
    return job;
}
