#pragma once

class HostContext;

// A few system and batch jobs that a real host always has (the system arbiter, the
// database server, the spooler, a nightly batch run, the OneWorld network and batch
// jobs), so that the demo's lists of active jobs are full. They run no work here;
// ending one takes it off the active jobs.
namespace SeededJobs {

void addTo(HostContext &host);

} // namespace SeededJobs
