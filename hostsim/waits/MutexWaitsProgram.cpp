/*
 * Answers the mutex wait listing with one row for each entry from HostMutexes::waits, in that
 * order, adding both jobs' columns through WaitingJobs.
 */
#include "hostsim/waits/MutexWaitsProgram.h"

#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"
#include "hostsim/waits/HostMutexes.h"
#include "hostsim/waits/WaitingJobs.h"

// The mutexes are shared and only read here.
MutexWaitsProgram::MutexWaitsProgram(std::shared_ptr<const HostMutexes> mutexes)
    : m_mutexes(std::move(mutexes))
{
}

void MutexWaitsProgram::run(ProgramCall &call, HostSession &session)
{
    // Any option other than 1 is answered with a not-valid message and no rows.
    if (call.number(QStringLiteral("OPTION")) != 1) {
        CallHelpers::sendMessage(call, WaitingJobs::notValid(call.text(QStringLiteral("OPTION")), QStringLiteral("OPTION")));
        return;
    }
    const JobTable &jobs = session.context().jobs();
    QList<QStringList> rows;
    for (const HostMutexes::Waiting &waiting : m_mutexes->waits()) {
        // waitedMs is truncated to whole seconds: 1999 ms shows as 1.
        rows << WaitingJobs::values(jobs, waiting.waiter) + QStringList{waiting.mutex}
                    + WaitingJobs::values(jobs, waiting.holder) + QStringList{QString::number(waiting.waitedMs / 1000)};
    }
    CallHelpers::sendRows(call,
                          WaitingJobs::fields(QStringLiteral("WAITER"))
                              + QList<FieldDescription>{FieldDescription(QStringLiteral("MUTEX"), Wire::RemoteChar, 10)}
                              + WaitingJobs::fields(QStringLiteral("HOLDER"))
                              + QList<FieldDescription>{FieldDescription(QStringLiteral("WAITSECS"), Wire::RemoteLongLong, 8)},
                          rows);
}
