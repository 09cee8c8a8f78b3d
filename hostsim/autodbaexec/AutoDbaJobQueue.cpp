/*
 * Keeps SBMJOB requests for the YKAUTODBA queue as rows of HSJOBQ in the system library and starts
 * them later. submit checks the command text and the job name and inserts one row. runWaiting
 * reads the waiting rows in QUEUEID order, deletes each one before starting it, and passes it to
 * the scheduler, collecting the runs. Both methods open their own SQLite connection through
 * runOnce, so the only state they share is the table.
 */
#include "hostsim/autodbaexec/AutoDbaJobQueue.h"

#include "hostsim/commands/CommandJob.h"
#include "hostsim/commands/HostCommand.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

namespace {

const QString queueName = QStringLiteral("YKAUTODBA");

QString queuePath(const HostContext &context)
{
    return context.storage().libraryPath(HostNames::systemLibrary);
}

// Builds the host's CPD0084 reply for a parameter value that is refused.
HostMessage invalidValue(const QString &value, const QString &keyword)
{
    return {QStringLiteral("CPD0084"), QStringLiteral("Value '%1' for parameter %2 not valid.").arg(value, keyword)};
}

} // namespace

QString AutoDbaJobQueue::name() const
{
    return queueName;
}

bool AutoDbaJobQueue::submit(const HostCommand &command, CommandJob &submitter, HostMessage *error) const
{
    // The CMD values are joined with single spaces, so a command given in several parts is queued
    // as one line. When nothing is left, the call is refused as CPD0084 with an empty value.
    const QString text = command.values(QStringLiteral("CMD")).join(u' ');
    const QString job = command.value(QStringLiteral("JOB"));
    if (text.isEmpty()) {
        *error = invalidValue(text, QStringLiteral("CMD"));
        return false;
    }
    if (!HostNames::isValidName(job)) {
        *error = invalidValue(job, QStringLiteral("JOB"));
        return false;
    }
    // The INSERT returns no rows, but runOnce still needs a result table to fill.
    ResultTable ignored;
    SqlError failure;
    if (!SqliteConnection::runOnce(queuePath(submitter.host),
                                   QStringLiteral("INSERT INTO HSJOBQ (JOBQ, JOB, COMMAND) VALUES (?, ?, ?)"),
                                   {queueName, job, text}, &ignored, &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    return true;
}

QList<ScheduledRun> AutoDbaJobQueue::runWaiting(HostContext &context, const QDateTime &at) const
{
    ResultTable waiting;
    SqlError failure;
    QList<ScheduledRun> runs;
    // When the queue cannot be read, no job starts and an empty list comes back.
    if (!SqliteConnection::runOnce(queuePath(context), QStringLiteral("SELECT QUEUEID, JOB, COMMAND FROM HSJOBQ ORDER BY QUEUEID"),
                                   {}, &waiting, &failure))
        return runs;
    for (const QVariantList &job : waiting.rows) {
        // A job leaves the queue when it starts.
        ResultTable taken;
        // A job starts only when its own delete returns the row. A row that is already gone, or a
        // delete that fails, is skipped, so each queued row starts at most once.
        if (!SqliteConnection::runOnce(queuePath(context), QStringLiteral("DELETE FROM HSJOBQ WHERE QUEUEID = ? RETURNING QUEUEID"),
                                       {job.at(0)}, &taken, &failure)
            || taken.rows.isEmpty())
            continue;
        // Each job runs under the scheduler's job user, and its command is the text stored at
        // submit.
        runs << Scheduler::runJob(context, job.at(1).toString(), Scheduler::jobUser(), 0, QStringLiteral("SBMJOB"), at,
                                  job.at(2).toString());
    }
    return runs;
}
