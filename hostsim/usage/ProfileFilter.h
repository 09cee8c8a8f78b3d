#pragma once

#include "hostsim/usage/JobIdentity.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The filters of one collecting profile, as its definition rows hold them: which
// jobs it follows and which of their statements it keeps. Within one kind any value
// matches; every kind that has values must match.
class ProfileFilter
{
public:
    qint64 profileId = 0;
    qint64 runId = 0;
    // Job filter values by kind: JOBNAME, JOBUSER, JOBPROFILE, JOBGROUP, JOBSUBSYS,
    // JOBIP (a number, or "low,high" for a range); generic names end in "*".
    QHash<QString, QStringList> jobValues;
    // An interactive-start profile follows exactly these jobs ("number/user/name").
    bool followsJobList = false;
    QStringList jobs;
    // LIB/FILE entries (generic, or FILE *ALL); empty: any file.
    QStringList files;
    // Seconds a statement must exceed; 0: none.
    qint64 thresholdSeconds = 0;
    // A job-name filter also takes the QSQSRVR jobs that serve those jobs.
    bool qsqsrvr = false;

    void addJobValue(const QString &kind, const QString &value);
    // Reads the text of a stored file filter, in either of its forms.
    void setFileFilter(const QString &text);

    bool acceptsJob(const JobIdentity &job) const;
    bool acceptsTime(qint64 elapsedMicroseconds) const;
    // `touched` holds LIB/FILE of the tables the statement used.
    bool acceptsFiles(const QStringList &touched) const;

    static bool matchesGeneric(const QString &pattern, const QString &value);

private:
    bool matchesKind(const QString &kind, const QString &value) const;
    bool matchesAddress(const QString &address) const;
    bool matchesFile(const QString &file) const;
};
