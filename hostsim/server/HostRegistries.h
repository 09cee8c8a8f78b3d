#pragma once

#include "hostsim/commands/CommandRegistry.h"
#include "hostsim/server/ProgramRegistry.h"
#include "hostsim/server/RequestGuard.h"
#include "hostsim/server/ScriptGuard.h"
#include "hostsim/server/SessionObserver.h"
#include "hostsim/sql/ProcedureRegistry.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class DefinitionObserver;
class HostContext;
class JobQueue;

// What the features (the core's own first) register before the host serves: host
// programs by name, host commands, SQL procedures and batch job queues; the observers
// and guards every session makes one of; the observers told of definitions; and the work
// done once per start before the first connection. Read-only once the host serves.
class HostRegistries {
public:
    ProgramRegistry &programs() { return m_programs; }
    const ProgramRegistry &programs() const { return m_programs; }
    CommandRegistry &hostCommands() { return m_hostCommands; }
    const CommandRegistry &hostCommands() const { return m_hostCommands; }
    ProcedureRegistry &procedures() { return m_procedures; }
    const ProcedureRegistry &procedures() const { return m_procedures; }

    void addJobQueue(std::shared_ptr<const JobQueue> queue);
    const std::vector<std::shared_ptr<const JobQueue>> &jobQueues() const { return m_jobQueues; }

    // Each session makes one of every observer factory.
    void addSessionObserver(SessionObserverFactory factory);
    const std::vector<SessionObserverFactory> &sessionObservers() const { return m_sessionObservers; }
    // Each session makes one of every guard factory and asks them before each request it
    // serves once signed on.
    void addRequestGuard(RequestGuardFactory factory);
    const std::vector<RequestGuardFactory> &requestGuards() const { return m_requestGuards; }
    // Each run of a command that runs SQL of its own input makes one of every script
    // guard factory and asks them before each statement.
    void addScriptGuard(ScriptGuardFactory factory);
    const std::vector<ScriptGuardFactory> &scriptGuards() const { return m_scriptGuards; }
    void addDefinitionObserver(std::shared_ptr<DefinitionObserver> observer);
    const std::vector<std::shared_ptr<DefinitionObserver>> &definitionObservers() const
    {
        return m_definitionObservers;
    }

    // Work that must be done before the host accepts its first connection (the policies
    // it enforces read in): run once per start; what it could not do it says in
    // `warnings`, and it leaves the host in a state that refuses what it could not make safe.
    using StartTask = std::function<void(HostContext &host, QStringList *warnings)>;
    void addStartTask(StartTask task);
    const std::vector<StartTask> &startTasks() const { return m_startTasks; }

private:
    ProgramRegistry m_programs;
    CommandRegistry m_hostCommands;
    ProcedureRegistry m_procedures;
    std::vector<std::shared_ptr<const JobQueue>> m_jobQueues;
    std::vector<SessionObserverFactory> m_sessionObservers;
    std::vector<RequestGuardFactory> m_requestGuards;
    std::vector<ScriptGuardFactory> m_scriptGuards;
    std::vector<std::shared_ptr<DefinitionObserver>> m_definitionObservers;
    std::vector<StartTask> m_startTasks;
};
