#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <memory>

class HostCommand;
class HostMutexes;
class SemaphoreSets;
struct CommandJob;

// The simulator's own commands with which jobs make and wait on mutexes and
// semaphores (the waits the monitor's detectors list):
//   CRTMTX MTX(name)                                a mutex, the user's
//   LCKMTX MTX(name) WAIT(seconds|*CLS|*NOMAX)      lock it, waiting while another job holds it
//   UNLCKMTX MTX(name)
//   DLTMTX MTX(name)                                delete it (its owner, or who controls the owner's jobs)
//   CRTSEMSET SSID(id) NBRSEM(count) VALUE(value)   a set of `count` semaphores of that value, the user's
//   WAITSEM SSID(id) SEMNUM(number) VALUE(value) WAIT(seconds|*CLS|*NOMAX)
//                                                   wait until the semaphore reaches value, take it
//                                                   (who may post to the set)
// WAIT as ALCOBJ's: *CLS (the default) is the job's default wait.
class WaitCommands
{
public:
    WaitCommands(std::shared_ptr<HostMutexes> mutexes, std::shared_ptr<SemaphoreSets> semaphores);

    static bool handles(const HostCommand &command);
    bool run(const HostCommand &command, CommandJob &job, HostMessage *error) const;

private:
    bool lockMutex(const HostCommand &command, CommandJob &job, HostMessage *error) const;
    bool createSemaphores(const HostCommand &command, CommandJob &job, HostMessage *error) const;
    bool waitSemaphore(const HostCommand &command, CommandJob &job, HostMessage *error) const;

    std::shared_ptr<HostMutexes> m_mutexes;
    std::shared_ptr<SemaphoreSets> m_semaphores;
};
