#pragma once

#include <QString>

#include <functional>

class QObject;
class TBsComm;
class TBsDescriptor;

// The load of a server text viewer: one call of a host program in "*LIBL" that
// returns its text as DATA records. The call runs on a worker thread while the user
// interface waits behind the input filter; each record is handed to `line` on the
// user-interface thread as it arrives, as long as `receiver` lives. The host's error
// texts are shown in plain boxes. Returns false when the call failed.
namespace ServerTextCall {

bool run(TBsComm *system, const QString &program, TBsDescriptor *parameters, int recordLength,
         const QObject *receiver, const std::function<void(const QString &record)> &line);

} // namespace ServerTextCall
