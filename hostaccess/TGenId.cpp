/*
 * Runs a TGetId worker through HostWait, with ThreadActive true meanwhile, and keeps the result in
 * GlobalId.
 */
#include "hostaccess/TGenId.h"

#include "hostaccess/HostWait.h"
#include "hostaccess/TGetId.h"

int TGenId::GetId()
{
    TGetId worker(m_connection);
    m_threadActive = true;
    HostWait::run(worker, m_connection, nullptr, nullptr, InputFilter::Variant::IdFetch);
    m_threadActive = false;
    GlobalId = worker.AId();
    return GlobalId;
}
