#include "hostaccess/TGenId.h"

#include "hostaccess/ActiveSystem.h"
#include "hostaccess/HostWait.h"
#include "hostaccess/TGetId.h"

int TGenId::GetId()
{
    TBsComm *connection = ActiveSystem::connection();
    TGetId worker(connection);
    m_threadActive = true;
    HostWait::run(worker, connection, nullptr, InputFilter::Variant::IdFetch);
    m_threadActive = false;
    GlobalId = worker.AId();
    return GlobalId;
}
