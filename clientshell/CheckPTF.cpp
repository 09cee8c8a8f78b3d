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

// The host's status of the PTF; `serverText` gets what the host said of a failed call.
QString askHost(TBsComm *connection, QString ptf, QString productId, QString *serverText)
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
    call.OnCallError = [serverText](TBsCall *, int error, const QString &text) {
        if (error == 0)
            *serverText = text;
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
    QString serverText;
    HostQuery::onWorker(connection, [&] { status = askHost(connection, ptf, productId, &serverText); });
    // Shown once the call is over, so that its Details can ask the host for the joblog.
    if (!serverText.isEmpty())
        ServerErrorBox::show(connection, serverText);
    return status.trimmed() == QLatin1String("Y");
}
