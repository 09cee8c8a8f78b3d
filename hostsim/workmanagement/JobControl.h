#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <QString>

#include <memory>

class HostContext;
class HostSession;
class Job;
class ProgramCall;
struct CommandJob;

// Finds the job a work-management request names and checks that the requesting
// profile may act on it: the profile the job works for, or one with job-control
// authority. Job names are checked in their shape (number/user/name: six digits and
// two host names); "*" is the requester's own job.
namespace JobControl {

std::shared_ptr<Job> controlled(HostContext &host, const QString &named, const QString &requesterJob,
                                const QString &requester, HostMessage *error);
// The same for a command's JOB parameter.
std::shared_ptr<Job> controlled(const CommandJob &job, const QString &named, HostMessage *error);
// The same for a host program's call; a refusal goes to the call as its message.
std::shared_ptr<Job> controlled(ProgramCall &call, HostSession &session, const QString &named);

bool isJobName(const QString &qualified);
HostMessage notValid(const QString &value, const QString &parameter);

} // namespace JobControl
