#pragma once

class ProgramRegistry;

// The host programs of the core: sign-on, SQL, commands, ids, the job log, PTFs, and
// the lists of users and objects.
namespace CorePrograms {

void addTo(ProgramRegistry &programs);

} // namespace CorePrograms
