/*
 * Runs the host program YKAUDOPR for one profile and update type. `UpdatePolicies` stores both
 * values in members, runs `call` on a worker through `HostQuery::onWorker`, and then reads
 * `m_failed`, which `call` sets from the call's error state. Host errors are shown from the worker
 * by `OnCallError`. After any failure the fixed notice is shown too, and it replaces
 * `m_errorText`.
 */
#include "clientshell/policies/TAuditOperation.h"

#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsCall.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireConstants.h"
#include "platform/Dialogs.h"


#include <memory>

namespace {

const QString failureNotice =
    QStringLiteral("Error invoking AS/400 server program YKAUDOPR to update audit policies.");

} // namespace

TAuditOperation::TAuditOperation(TBsComm *system)
    : System(system)
{
}

bool TAuditOperation::UpdatePolicies(const QString &profile, const QString &updateType)
{
    // These are members because `call` passes their addresses to `DefineParm`, so they must still
    // exist while the worker runs.
    m_profile = profile;
    m_updateType = updateType;
    // Failure is preset. With no connection, or if `call` never reaches its end, the method
    // returns false and shows the notice.
    m_failed = true;
    if (System) {
        HostQuery::onWorker(System, [this] { call(); });
    }
    if (m_failed) {
        m_errorText = failureNotice;
        Dialogs::showMessage(failureNotice);
    }
    return !m_failed;
}

// On the worker: the host's own message goes to its box from here.
void TAuditOperation::call()
{
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("PROFILE"), &m_profile, Wire::RemoteChar, 10, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("UPDATETYPE"), &m_updateType, Wire::RemoteChar, 9, Wire::UsageIn);
    TBsCall call(System);
    call.setProgramName(QStringLiteral("YKAUDOPR"));
    call.setLibraryName(QStringLiteral("*LIBL"));
    call.setParmDescriptor(&parms);
    call.OnCallError = [this](TBsCall *, int, const QString &text) {
        m_errorText = text;
        Dialogs::showMessage(text);
    };
    call.Call();
    m_failed = call.Error();
}
