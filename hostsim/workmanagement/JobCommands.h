#pragma once

#include "hostsim/jobs/HostMessage.h"

class HostCommand;
struct CommandJob;

// The commands that act on a job, any job the requester may control (JobControl):
// HLDJOB and RLSJOB (a held session takes no further call until released), ENDJOB
// (a session's connection closes and its transaction is rolled back), CHGJOB (run
// priority, time slice, purge, default wait), CHGQRYA of another job and the product's
// CHGODBCA (query attributes, whose time limit bounds the job's next statements); and
// CD/CHGCURDIR, the requester's own current directory. Every value is checked before
// anything changes.
namespace JobCommands {

bool handles(const HostCommand &command);
bool run(const HostCommand &command, CommandJob &job, HostMessage *error);

} // namespace JobCommands
