#pragma once

#include "hostsim/HostSimulator.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/jobs/JobTable.h"
#include "monitor/activeusers/TSysForm.h"

#include <functional>
#include <memory>

// What the monitor's benchmarks share: a host with many batch jobs, and the active
// users window listing them.
namespace ActiveUsersBench {

// Batch jobs numbered after `lastNumber` until the host has `count` jobs, each given
// what `fill` adds (a statement, temporary storage).
inline void addBatchJobs(HostSimulator &host, int count, int lastNumber, const std::function<void(Job &, int)> &fill)
{
    int number = lastNumber;
    while (host.jobs().list().size() < count) {
        ++number;
        auto job = std::make_shared<Job>(number, QStringLiteral("USER%1").arg(number % 40, 2, 10, QLatin1Char('0')),
                                         QStringLiteral("JOB%1").arg(number % 100000), Job::Type::Batch,
                                         QStringLiteral("QBATCH"));
        fill(*job, number);
        host.jobs().add(job);
    }
}

// The window on screen at the size a user has it, listing all jobs.
inline void showAllJobs(TSysForm &form)
{
    form.resize(1280, 800);
    form.show();
    form.ToolButton6Click(QStringLiteral("A"));
}

} // namespace ActiveUsersBench
