#include "clientshell/CheckPTF.h"

#include "hostaccess/HostQuery.h"
#include "platform/ModalWait.h"
#include "hostaccess/ServerErrorBox.h"
#include "hostaccess/TBsCall.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireConstants.h"


#include <memory>

namespace {

constexpr qint32 appliedOption = 2;

QString askHost(TBsComm *connection, QString ptf, QString productId)
{
    qint32 option = appliedOption;
    QString status;
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("OPTION"), &option, Wire::RemoteLong, 4, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("PTF"), &ptf, Wire::RemoteChar, 7, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("PRODUCTID"), &productId, Wire::RemoteChar, 7, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("STATUS"), &status, Wire::RemoteChar, 1, Wire::UsageOut);
    TBsCall call(connection);
    call.setProgramName(QStringLiteral("YKGETPTF"));
    call.setLibraryName(QStringLiteral("*LIBL"));
    call.setParmDescriptor(&parms);
    // A value out of range only means the PTF is not reported applied.
    call.OnCallError = [connection](TBsCall *, int error, const QString &text) {
        if (error == 0)
            ServerErrorBox::show(connection, text);
    };
    call.Call();
    return call.Error() ? QString() : status;
}

} // namespace

bool CheckPTF(TBsComm *connection, const QString &ptf, const QString &productId)
{
    if (!connection)
        return false;
    QString status;
    HostQuery::onWorker(connection, [&] { status = askHost(connection, ptf, productId); });
    return status.trimmed() == QLatin1String("Y");
}
