#include "hostaccess/TGenId.h"

#include "hostaccess/ActiveSystem.h"
#include "hostaccess/ModalWait.h"
#include "hostaccess/TGetId.h"

int TGenId::GetId()
{
    TGetId worker(ActiveSystem::connection());
    m_threadActive = true;
    ModalWait::run(worker, InputFilter::Variant::IdFetch);
    m_threadActive = false;
    GlobalId = worker.AId();
    return GlobalId;
}
