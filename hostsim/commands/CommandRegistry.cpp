/*
 * Keeps handlers in registration order and hands back the Run of the first one whose Handles
 * accepts the command.
 */
#include "hostsim/commands/CommandRegistry.h"

void CommandRegistry::add(Handles handles, Run run)
{
    m_handlers.emplace_back(std::move(handles), std::move(run));
}

CommandRegistry::Run CommandRegistry::find(const HostCommand &command, CommandJob &job) const
{
    for (const auto &[handles, run] : m_handlers) {
        if (handles(command, job))
            return run;
    }
    return {};
}
