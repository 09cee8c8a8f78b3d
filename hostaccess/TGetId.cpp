#include "hostaccess/TGetId.h"

#include "hostaccess/ModalWait.h"
#include "hostaccess/TBsCall.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireError.h"
#include "platform/Dialogs.h"

namespace {

void showOnUiThread(const QString &text)
{
    ModalWait::onUiThread([&] { Dialogs::showMessage(text); });
}

} // namespace

TGetId::TGetId(TBsComm *system) : BsComm1(system) {}

void TGetId::run()
{
    qint32 id = -1;
    bool failed = !BsComm1;
    if (BsComm1) {
        TBsDescriptor parms;
        parms.DefineParm(QStringLiteral("ID"), Wire::LocalLong, 4, &id, Wire::RemoteLong, 4,
                         Wire::UsageOut);
        TBsCall call(BsComm1);
        call.setProgramName(QStringLiteral("YKGENID"));
        call.setParmDescriptor(&parms);
        call.OnCallError = [](TBsCall *, int, const QString &text) { showOnUiThread(text); };
        try {
            call.Call();
            failed = call.Error();
        } catch (const WireError &error) {
            showOnUiThread(error.text());
            failed = true;
        }
    }
    if (failed || id == -1) {
        id = -1;
        showOnUiThread(QStringLiteral("Error retrieving object id from the AS/400."));
    }
    m_id = id;
}
