#pragma once

#include <QString>

class TBsComm;

// The queues and commands of the advisor and the index manager, each on the connection
// of its window and waiting behind the input filter; host errors have been shown by the
// runners.
namespace AdvisorHost {

// One DROP INDEX through YKSQLEXEC0; true when the index was dropped or no longer exists.
bool dropIndex(TBsComm *connection, const QString &statement);
// One command; false with the host's message in `message` when it failed.
bool command(TBsComm *connection, const QString &text, QString *message = nullptr);

} // namespace AdvisorHost
