#include "hostsim/autodbaexec/AutoDbaJobQueue.h"

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/commands/CommandJob.h"
#include "hostsim/commands/HostCommand.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

namespace {

const QString queueName = QStringLiteral("YKAUTODBA");
const QString queueTable = QStringLiteral("HSJOBQ");

QString queuePath(const HostContext &context)
{
    return context.storage().libraryPath(HostNames::systemLibrary);
}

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
    ResultTable queued;
    SqlError failure;
    if (!SqliteConnection::runOnce(queuePath(submitter.host),
                                   QStringLiteral("INSERT INTO HSJOBQ (JOBQ, JOB, COMMAND) VALUES (?, ?, ?) "
                                                  "RETURNING QUEUEID"),
                                   {queueName, job, text}, &queued, &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    // The job runs as its submitter: one that cannot say who submitted it does not stay.
    const qint64 id = queued.rows.value(0).value(0).toLongLong();
    if (submitter.host.authority().rowsWritten(submitter.userId, HostNames::systemLibrary, queueTable, {id}))
        return true;
    SqliteConnection::runOnce(queuePath(submitter.host), QStringLiteral("DELETE FROM HSJOBQ WHERE QUEUEID = ?"), {id},
                              &queued, &failure);
    *error = {QStringLiteral("CPF9898"), QStringLiteral("Job %1 not submitted: its submitter cannot be recorded.").arg(job)};
    return false;
}

QList<ScheduledRun> AutoDbaJobQueue::runWaiting(HostContext &context, const QDateTime &at) const
{
    ResultTable waiting;
    SqlError failure;
    QList<ScheduledRun> runs;
    if (!SqliteConnection::runOnce(queuePath(context), QStringLiteral("SELECT QUEUEID, JOB, COMMAND FROM HSJOBQ ORDER BY QUEUEID"),
                                   {}, &waiting, &failure))
        return runs;
    HostAuthority &authority = context.authority();
    for (const QVariantList &job : waiting.rows) {
        // A job runs as its submitter (the simulator's own as the batch profile), and
        // leaves the queue when it starts; one whose submitter is unknown waits.
        const qint64 id = job.at(0).toLongLong();
        QString submitter;
        ResultTable taken;
        if (!authority.rowWriter(HostNames::systemLibrary, queueTable, id, &submitter)
            || !SqliteConnection::runOnce(queuePath(context), QStringLiteral("DELETE FROM HSJOBQ WHERE QUEUEID = ? RETURNING QUEUEID"),
                                          {id}, &taken, &failure)
            || taken.rows.isEmpty())
            continue;
        authority.rowsDeleted(HostNames::systemLibrary, queueTable, {id});
        runs << Scheduler::runJob(context, job.at(1).toString(),
                                  submitter.isEmpty() ? Scheduler::jobUser() : submitter, 0, QStringLiteral("SBMJOB"),
                                  at, job.at(2).toString());
    }
    return runs;
}
