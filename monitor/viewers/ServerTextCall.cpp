/*
 * Runs one host program call on a worker through HostQuery::onWorker. It reads DATA records of
 * recordLength characters into a local string and forwards each one to line on the user-interface
 * thread.
 */
#include "monitor/viewers/ServerTextCall.h"

#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsCall.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "platform/Dialogs.h"
#include "platform/UiThread.h"

namespace ServerTextCall {

bool run(TBsComm *system, const QString &program, TBsDescriptor *parameters, int recordLength,
         const QObject *receiver, const std::function<void(const QString &record)> &line)
{
    if (!system)
        return false;
    // Stays true unless the call runs and reports no error, so run returns false otherwise.
    bool failed = true;
    HostQuery::onWorker(system, [&] {
        QString record;
        TBsDescriptor fields;
        fields.Define(QStringLiteral("DATA"), &record, recordLength);
        TBsCall call(system);
        call.setProgramName(program);
        call.setLibraryName(QStringLiteral("*LIBL"));
        call.setParmDescriptor(parameters);
        call.setReadDescriptor(&fields);
        call.OnDataAvailable = [&](TBsCall *) {
            // The lambda takes its own copy of record at this moment, so a later fill of the
            // buffer cannot change the text line receives.
            UiThread::run(receiver, [&line, text = record] { line(text); });
        };
        call.OnCallError = [](TBsCall *, int, const QString &message) { Dialogs::showMessage(message); };
        call.Call();
        failed = call.Error();
    });
    return !failed;
}

} // namespace ServerTextCall
