/*
 * Asks the host for one identifier on a worker thread. A missing connection, a failed call, or a
 * call that leaves the value at -1 all end in -1 and the shown failure message.
 */
#include "hostaccess/TGetId.h"

#include "hostaccess/ServerErrorBox.h"
#include "hostaccess/TBsCall.h"
#include "hostaccess/wire/TBsDescriptor.h"

TGetId::TGetId(TBsComm *system) : BsComm1(system) {}

void TGetId::run()
{
    qint32 id = -1;
    bool failed = !BsComm1;
    if (BsComm1) {
        TBsDescriptor parms;
        parms.DefineParm(QStringLiteral("ID"), &id, Wire::RemoteLong, 4, Wire::UsageOut);
        TBsCall call(BsComm1);
        call.setProgramName(QStringLiteral("YKGENID"));
        call.setParmDescriptor(&parms);
        call.OnCallError = [](TBsCall *, int, const QString &text) { ServerErrorBox::showMessage(text); };
        call.Call();
        failed = call.Error();
    }
    // A call without error that still returns -1 counts as a failure too.
    if (failed || id == -1) {
        id = -1;
        ServerErrorBox::showMessage(QStringLiteral("Error retrieving object id from the AS/400."));
    }
    m_id = id;
}
