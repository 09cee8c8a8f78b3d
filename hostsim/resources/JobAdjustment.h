#pragma once

#include <QString>

class Job;
struct JobAttributes;

// Changes of a job's run and query attributes that a resource policy asks for, each
// value checked as the host's commands check it; "*SAME" or blank keeps a value. On a
// bad value nothing of the change is made and `failure` says which value. A time
// limit in seconds a policy sets is the most the job's own commands may set.
namespace JobAdjustment {

bool runAttributes(Job &job, const QString &priority, const QString &timeSlice, QString *failure);

struct QueryChange
{
    QString parallel;
    QString tasks;
    QString asyncJobs;
    QString timeLimit;
    QString optionsLibrary;
};
bool queryAttributes(Job &job, const QueryChange &change, QString *failure);

} // namespace JobAdjustment
