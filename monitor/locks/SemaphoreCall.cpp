/*
 * Sends one YKSEMWAIT request. run turns the record bytes into text, binds OPTION, LISTCOUNT and
 * LIST through define, and makes the call inside HostQuery::onWorker. The lambda captures
 * everything by reference, and the call's error flag comes back as a bool.
 */
#include "monitor/locks/SemaphoreCall.h"

#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsCall.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireConstants.h"

namespace SemaphoreCall {

void define(TBsDescriptor &parms, qint32 &option, qint32 &count, QString &list)
{
    // Each parameter is bound by address, so option, count and list must stay alive until the call
    // is made; run keeps them in its own frame for that reason.
    parms.DefineParm(QStringLiteral("OPTION"), &option, Wire::RemoteLong, 4, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("LISTCOUNT"), &count, Wire::RemoteLong, 4, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("LIST"), &list, Wire::RemoteByte, int(list.size()), Wire::UsageIn);
}

bool run(TBsComm *system, const QString &library, qint32 option, qint32 count, const QByteArray &list)
{
    if (!system)
        return false;
    // Latin-1 maps each byte to one character of equal value, so the text's size, which define
    // uses as LIST's length, equals the byte count.
    QString bytes = QString::fromLatin1(list);
    TBsDescriptor parms;
    define(parms, option, count, bytes);
    // Stays true, and run returns false, unless the lambda runs and the call reports no error.
    bool failed = true;
    HostQuery::onWorker(system, [&] {
        TBsCall call(system);
        call.setProgramName(QStringLiteral("YKSEMWAIT"));
        call.setLibraryName(library);
        call.setParmDescriptor(&parms);
        call.Call();
        failed = call.Error();
    });
    return !failed;
}

} // namespace SemaphoreCall
