/*
 * Lists the host's active jobs as fixed-length records, one per job that matches the JOBTYPE
 * filter. A static column table defines each field once: its description goes to describe, and its
 * writer fills the record in the same order, so the offsets agree. Each row joins the job's status
 * with the PC connection pushed for its address, its figures now, and the RefreshHistory figures
 * for this lister, which give values at the lister's first list and since its previous one.
 */
#include "hostsim/workmanagement/ActiveJobsProgram.h"

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"
#include "hostsim/workmanagement/JobFilter.h"

#include "hostaccess/wire/FieldBytes.h"
#include "hostaccess/wire/FieldCodec.h"

#include <functional>
#include <optional>

namespace {

// One job as a list shows it.
struct ListedJob
{
    Job::Status job;
    // Empty when no pushed connection matches the job's addresses and ports.
    std::optional<PushedConnections::Owner> pc;
    RefreshHistory::Figures now;
    // What this lister saw at its first list and at its previous one, as the history returned
    // them.
    RefreshHistory::Seen seen;
    bool statementShown = false; // the lister may see the job's SQL
};

// A field of the list: text for a Char field, a number for a LongLong one, each
// written straight into the record.
struct Column
{
    FieldDescription field;
    std::function<QString(const ListedJob &)> text;
    std::function<qint64(const ListedJob &)> number;

    // A column with a number writer is written as a big-endian integer; any other column is
    // written as text, each within the field's remoteLength at `at`.
    void write(const ListedJob &row, char *at) const
    {
        if (number)
            FieldBytes::writeBigEndian(at, field.remoteLength, number(row));
        else
            FieldCodec::writeChar(at, field.remoteLength, text(row));
    }
};

QString yesNo(bool yes) { return yes ? QStringLiteral("*YES") : QStringLiteral("*NO"); }

Column text(const char *name, qint16 length, std::function<QString(const ListedJob &)> value)
{
    return {FieldDescription(QLatin1String(name), Wire::RemoteChar, length), std::move(value), {}};
}

Column whole(const char *name, std::function<qint64(const ListedJob &)> value)
{
    return {FieldDescription(QLatin1String(name), Wire::RemoteLongLong, 8), {}, std::move(value)};
}

// A figure: its value now, at the lister's first list and since its previous list.
QList<Column> figure(const char *now, const char *atStart, const char *sinceLast,
                     qint64 RefreshHistory::Figures::*field)
{
    // Three columns, in the order start, now, since-last. The last subtracts the previous list's
    // figure, so 1500 ms now after 1200 ms gives 300.
    return {whole(atStart, [field](const ListedJob &row) { return row.seen.first.*field; }),
            whole(now, [field](const ListedJob &row) { return row.now.*field; }),
            whole(sinceLast, [field](const ListedJob &row) { return row.now.*field - row.seen.previous.*field; })};
}

qint64 cpuPercent(const ListedJob &row)
{
    // CPU milliseconds used since the previous list, as a share of the wall time since then: 500
    // ms over 2000 ms gives 25. The result is capped at 100 and is 0 when no time has passed.
    const qint64 used = row.now.cpuMilliseconds - row.seen.previous.cpuMilliseconds;
    return row.seen.millisecondsSincePrevious > 0 ? qMin<qint64>(100, used * 100 / row.seen.millisecondsSincePrevious)
                                                  : 0;
}

QList<Column> makeColumns()
{
    using F = RefreshHistory::Figures;
    // The order here is the order of the record's fields.
    QList<Column> columns = {
        text("QUALJOB", 28, [](const ListedJob &row) { return row.job.qualifiedName(); }),
        text("JOBNUMBER", 6, [](const ListedJob &row) { return row.job.number; }),
        text("JOBUSER", 10, [](const ListedJob &row) { return row.job.user; }),
        text("JOBNAME", 10, [](const ListedJob &row) { return row.job.name; }),
        text("PROFILE", 10, [](const ListedJob &row) { return row.job.currentUser; }),
        text("JOBTYPE", 20, [](const ListedJob &row) { return JobFilter::typeText(row.job); }),
        text("SUBSYSTEM", 10, [](const ListedJob &row) { return row.job.subsystem; }),
        text("STATUS", 4, [](const ListedJob &row) { return row.job.state(); }),
        text("HELD", 3, [](const ListedJob &row) { return row.job.held ? QStringLiteral("Yes") : QStringLiteral("No"); }),
        text("IPADDR", 15, [](const ListedJob &row) { return row.job.clientAddress; }),
        whole("IPPORT", [](const ListedJob &row) { return row.job.clientPort; }),
        text("RMTLOC", 64, [](const ListedJob &row) {
            // A job with no client address is shown as local.
            return row.job.clientAddress.isEmpty() ? QStringLiteral("*LOCAL") : row.job.clientAddress;
        }),
        // The push names the PC process but not its program.
        text("PCAPP", 30, [](const ListedJob &) { return QString(); }),
        whole("PCPID", [](const ListedJob &row) { return row.pc ? row.pc->processId : 0; }),
        text("PCUSER", 10, [](const ListedJob &row) { return row.pc ? row.pc->user : QString(); }),
        whole("RUNPTY", [](const ListedJob &row) { return row.job.runPriority; }),
        whole("TIMESLICE", [](const ListedJob &row) { return row.job.timeSlice; }),
        whole("LOCKWAIT", [](const ListedJob &row) { return row.job.defaultWait; }),
        text("PURGE", 4, [](const ListedJob &row) { return yesNo(row.job.purge); }),
        text("QRYLMT", 10, [](const ListedJob &row) { return row.job.attributes.queryTimeLimit; }),
        text("PARALLEL", 10, [](const ListedJob &row) { return row.job.attributes.degree; }),
        whole("TASKS", [](const ListedJob &row) { return row.job.attributes.tasks; }),
        text("ASYNC", 6, [](const ListedJob &row) { return row.job.attributes.asyncJobs; }),
        text("APYRMT", 4, [](const ListedJob &row) { return yesNo(row.job.attributes.applyRemote); }),
        text("DEBUG", 4, [](const ListedJob &row) { return yesNo(row.job.attributes.logSql); }),
        whole("ELAPSED", [](const ListedJob &row) { return row.job.elapsedMilliseconds / 1000; }),
        whole("NUMSQLSTMT", [](const ListedJob &row) { return row.job.statements; }),
        whole("ROWS", [](const ListedJob &row) { return row.job.rows; }),
    };
    columns << figure("CPUUSE", "HISTCPUUSE", "LASTCPUUSE", &F::cpuMilliseconds);
    columns << whole("CPUPERCENT", cpuPercent);
    columns << figure("TEMPSTG", "HISTTEMPSTG", "LASTTEMPSTG", &F::tempKilobytes);
    // Whole megabytes, truncated: 1536 KB shows 1.
    columns << whole("TEMPSTGMB", [](const ListedJob &row) { return row.now.tempKilobytes / 1024; });
    columns << whole("QTEMPSTG", [](const ListedJob &row) { return row.now.tempKilobytes; });
    // Change in temporary storage since this lister's previous list.
    columns << whole("DIFFQTEMPSTG", [](const ListedJob &row) {
        return row.now.tempKilobytes - row.seen.previous.tempKilobytes;
    });
    columns << figure("PAGEFAULT", "HISTPAGEFLT", "LASTPAGEFLT", &F::pageFaults);
    columns << figure("AUXIO", "HISTAUXIO", "LASTAUXIO", &F::auxiliaryIo);
    // Every object a job here can lock is a database file. Query storage and the
    // machine's internal and non-database locks are not measured here, so the list
    // leaves those columns out (ROQ, DIFFROQ, INTMCHLKWT, TIMEINTMCH, NONDBLCKWT,
    // TIMENONDB) rather than claim 0.
    columns << whole("DBLOCKWAIT", [](const ListedJob &row) { return row.job.lockWaits; });
    columns << whole("TIMEDBLKWT", [](const ListedJob &row) { return row.job.lockWaitMilliseconds; });
    // Pool 1 for system jobs, 2 for all others.
    columns << whole("POOLID", [](const ListedJob &row) { return row.job.type == Job::Type::System ? 1 : 2; });
    // What a job runs is shown as its job log and plan cache are: to its own user and *JOBCTL.
    columns << text("LASTSQL", ActiveJobsProgram::StatementLength, [](const ListedJob &row) {
        // Blank rather than left out, so the record keeps its layout.
        if (!row.statementShown)
            return QString();
        // The running statement, or the last one when none is running.
        return row.job.currentStatement.isEmpty() ? row.job.lastStatement : row.job.currentStatement;
    });
    return columns;
}

const QList<Column> &columns()
{
    // Built once, on first use, and shared by every call.
    static const QList<Column> all = makeColumns();
    return all;
}

RefreshHistory::Figures figuresOf(const Job::Status &job)
{
    // CPU microseconds become whole milliseconds, truncated. Temporary bytes are rounded up to
    // kilobytes: 1 byte is 1 KB and 1025 bytes are 2.
    return {job.cpuMicroseconds / 1000, (job.tempBytes + 1023) / 1024, job.pageFaults, job.auxiliaryIo};
}

} // namespace

ActiveJobsProgram::ActiveJobsProgram(std::shared_ptr<const PushedConnections> pushed)
    : m_pushed(std::move(pushed))
    , m_history(std::make_shared<RefreshHistory>())
{
}

void ActiveJobsProgram::run(ProgramCall &call, HostSession &session)
{
    const auto filter = JobFilter::fromCode(call.text(QStringLiteral("JOBTYPE")));
    // An unknown JOBTYPE ends the call with the message and sends no description or records.
    if (!filter) {
        CallHelpers::sendMessage(call, {QStringLiteral("CPD0084"),
                                        QStringLiteral("Value '%1' for parameter JOBTYPE not valid.")
                                            .arg(call.text(QStringLiteral("JOBTYPE")).trimmed())});
        return;
    }
    QList<Job::Status> jobs;
    QSet<QString> active;
    for (const auto &job : session.context().jobs().list()) {
        // Ended, its session may still be closing: it is no longer active.
        if (job->isEnded())
            continue;
        jobs << job->status();
        active.insert(jobs.last().qualifiedName());
    }
    const QString lister = session.jobName();
    const HostAuthority &authority = session.context().authority();
    // Given every running job, not only those the filter keeps.
    m_history->startList(lister, active);
    QList<FieldDescription> fields;
    // The sum of the field lengths, which is the size of each record.
    int recordLength = 0;
    for (const Column &column : columns()) {
        fields << column.field;
        recordLength += column.field.remoteLength;
    }
    call.describe(fields);
    // One buffer is reused for every row, with each column writing its own span.
    QByteArray record(recordLength, '\0');
    for (const Job::Status &job : std::as_const(jobs)) {
        if (!filter->matches(job))
            continue;
        // statementShown needs the request user to be allowed to control the job's current user.
        ListedJob row{job, m_pushed->ownerOf(job.clientAddress, job.clientPort, job.hostAddress, job.hostPort),
                      figuresOf(job), {}, authority.mayControlJob(session.requestUser(), job.currentUser)};
        // Filled after the row is built because see takes the current figures; it returns what
        // this lister saw before.
        row.seen = m_history->see(lister, job.qualifiedName(), row.now);
        char *at = record.data();
        // Same order as describe, advancing by each field's length.
        for (const Column &column : columns()) {
            column.write(row, at);
            at += column.field.remoteLength;
        }
        call.addEncodedRecord(record);
    }
}
