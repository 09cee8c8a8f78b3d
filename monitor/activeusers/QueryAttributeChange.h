#pragma once

#include "monitor/activeusers/QualifiedJob.h"

#include <QString>

#include <optional>

// The query attributes the user changed in the "Change Job Query Attributes" dialog,
// and the command they make for one job: the host's CHGQRYA, or for a job of the
// database server the product's CHGODBCA from its program library, which also
// carries the logging switch. Only changed attributes go into the command.
struct QueryAttributeChange
{
    enum class Kind { Chgqrya, Chgodbca };

    std::optional<QString> timeLimit;   // QRYTIMLMT
    bool degreeChanged = false;         // parallelism or tasks changed
    QString parallelism;                // DEGREE
    QString tasks;                      // with *NBRTASKS: 2-9999 or *SAME
    std::optional<bool> asyncJobs;      // ASYNCJ
    std::optional<bool> applyRemote;    // APYRMT
    std::optional<bool> logSql;         // LOGSQL, CHGODBCA only

    static constexpr int LowestTasks = 2;

    // The command kind of a job by its JOBTYPE: the product's own command for the
    // database server's client/server jobs ("Server"), the host's for every other job.
    static Kind kindFor(const QString &jobType);

    struct Invalid
    {
        QString keyword; // QRYTIMLMT, DEGREE or TASKS
        QString message;
    };

    // Nothing when every changed value may be sent. Tasks below the lowest count are
    // raised to it (normalizedTasks()), not refused.
    std::optional<Invalid> check() const;
    // The tasks that go into the command: raised to the lowest count.
    QString normalizedTasks() const;
    // The command for one job; the values must have passed check() and the program
    // library must be a valid library name.
    QString command(const QualifiedJob &job, Kind kind, const QString &programLibrary) const;

private:
    QString degree(bool productCommand) const;
};
