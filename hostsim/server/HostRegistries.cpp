/*
 * Appends each registration to its matching list, keeping the order of the calls; nothing is
 * checked or merged, so anything added twice is kept twice.
 */
#include "hostsim/server/HostRegistries.h"

void HostRegistries::addJobQueue(std::shared_ptr<const JobQueue> queue)
{
    m_jobQueues.push_back(std::move(queue));
}

void HostRegistries::addSessionObserver(SessionObserverFactory factory)
{
    m_sessionObservers.push_back(std::move(factory));
}

void HostRegistries::addRequestGuard(RequestGuardFactory factory)
{
    m_requestGuards.push_back(std::move(factory));
}

void HostRegistries::addScriptGuard(ScriptGuardFactory factory)
{
    m_scriptGuards.push_back(std::move(factory));
}

void HostRegistries::addDefinitionObserver(std::shared_ptr<DefinitionObserver> observer)
{
    m_definitionObservers.push_back(std::move(observer));
}

// startTasks() returns the tasks in the order they were added here.
void HostRegistries::addStartTask(StartTask task)
{
    m_startTasks.push_back(std::move(task));
}
