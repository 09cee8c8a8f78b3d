#pragma once

#include "hostsim/server/HostProgram.h"

#include <memory>

class SemaphoreSets;

// YKSEMWAIT. OPTION (Long) 1: the jobs waiting on a semaphore (WAITERNUM, WAITERUSER,
// WAITERNAME, WAITERSTATE, SSID, SEMNUM, SEMWTVALUE, SEMVALUE, WAITSECS; the longest
// waiting first); 2: every semaphore set (SSID, NBRSEM, OWNER, SEMVALUES, WAITERS).
// 3 deletes sets and 4 posts wait values: LISTCOUNT (Long) records back to back in
// LIST (Byte), each integer signed 32-bit big-endian: option 3 the set id (4 bytes),
// option 4 set id, semaphore number and wait value (12 bytes). A list that does not
// hold LISTCOUNT records changes nothing.
class SemaphoreProgram : public HostProgram
{
public:
    explicit SemaphoreProgram(std::shared_ptr<SemaphoreSets> sets);
    void run(ProgramCall &call, HostSession &session) override;

private:
    void listWaiters(ProgramCall &call, HostSession &session) const;
    void listSets(ProgramCall &call) const;
    void change(ProgramCall &call, HostSession &session, int option) const;

    std::shared_ptr<SemaphoreSets> m_sets;
};
