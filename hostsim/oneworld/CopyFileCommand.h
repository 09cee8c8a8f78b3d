#pragma once

#include "hostsim/jobs/HostMessage.h"

struct CommandJob;
class HostCommand;

// CPYF of a source file's member into a member of another source file: FROMFILE,
// TOFILE (library/file), FROMMBR, TOMBR, MBROPT(*REPLACE clears the target member
// first; *ADD appends) and CRTFILE(*YES: the target file is made when missing, owned
// by the job's user outside the product libraries). The target member is added when
// missing. The user needs to read the source and to change (or create) the target.
// Other files are left to the core.
namespace CopyFileCommand {

bool handles(const HostCommand &command, CommandJob &job);
bool run(const HostCommand &command, CommandJob &job, HostMessage *error);

} // namespace CopyFileCommand
