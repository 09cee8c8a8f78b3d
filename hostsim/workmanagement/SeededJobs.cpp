/*
 * Adds the fixed jobs of the seeds table to the host's job table. Each job gets a new job number,
 * its wait state and run priority, and for two of them a last statement that has already finished.
 * The ending callback given to each job takes that job off the table again.
 */
#include "hostsim/workmanagement/SeededJobs.h"

#include "hostsim/jobs/Job.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/workmanagement/JobFilter.h"

namespace {

struct Seed
{
    const char *user;
    const char *name;
    Job::Type type;
    const char *subsystem;
    const char *waitState;
    int runPriority;
    const char *lastStatement;
};

// An empty subsystem means the job has none, and an empty lastStatement means no statement is
// recorded.
const Seed seeds[] = {
    {"QSYS", "QSYSARB", Job::Type::System, "", "EVTW", 0, ""},
    {"QSYS", "QDBSRV01", Job::Type::System, "", "DEQW", 0, ""},
    {"QSPL", "QSPLMAINT", Job::Type::System, "QSYSWRK", "DEQW", 20, ""},
    {"QPGMR", "NIGHTLY", Job::Type::Batch, "QBATCH", "RUN", 50, "SELECT COUNT(*) FROM SAMPLE.ORDERS"},
    {JobFilter::oneWorldProfile, "JDENET_N", Job::Type::Batch, JobFilter::oneWorldSubsystem, "SELW", 20, ""},
    {JobFilter::oneWorldProfile, "JDENET_K", Job::Type::Batch, JobFilter::oneWorldSubsystem, "DEQW", 20, ""},
    {JobFilter::oneWorldProfile, "R0010P", Job::Type::Batch, JobFilter::oneWorldSubsystem, "RUN", 50,
     "SELECT * FROM SAMPLE.CUSTOMER ORDER BY NAME"},
};

} // namespace

void SeededJobs::addTo(HostContext &host)
{
    JobTable &table = host.jobs();
    for (const Seed &seed : seeds) {
        auto job = std::make_shared<Job>(host.nextJobNumber(), QLatin1String(seed.user), QLatin1String(seed.name),
                                         seed.type, QLatin1String(seed.subsystem));
        job->setWaitState(QLatin1String(seed.waitState));
        job->setRunPriority(seed.runPriority);
        // Records the statement as started and then ended at once with 0, so it stays as the job's
        // last statement.
        if (*seed.lastStatement) {
            job->statementStarted(QLatin1String(seed.lastStatement));
            job->statementEnded(0);
        }
        // A raw pointer is captured, because capturing the shared_ptr would make the job own
        // itself through its own callback. The table is captured by reference, so it must outlive
        // the jobs.
        job->setEnding([&table, ended = job.get()] { table.remove(*ended); });
        table.add(job);
    }
}
