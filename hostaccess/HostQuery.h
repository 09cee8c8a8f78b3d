#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;
class TBsComm;
class TBsDescriptor;
class TBsResults;
class TProgressForm;

// The host calls the tools make, each waiting behind the input filter, each on the
// connection the tool was given (none runs nothing, as when no system is connected:
// the queues then fail with that message). The plain forms show the host's errors in
// boxes; the quiet forms show nothing and hand the outcome to the caller, who tells
// the user.
namespace HostQuery {

// What a quiet queue ran into.
struct Outcome
{
    bool ok = true;
    // The position in the queue of the statement or command that failed; -1 when none
    // did, or when the queue could not run at all (no system connected).
    int failedAt = -1;
    QString message; // the host's message
};

// How the statements of a queue are committed (UnitOfWork holds the commit of
// statements that take effect together).
enum class Commit {
    AfterQueue, // a "COMMIT" follows the queue
    Each,       // each is committed at once (YKSQLEXEC0)
};

// The rows of an SQL select on `connection`: at most `rowLimit` when above 0, the
// columns shaped by the layout file `layout` when one is named. Host errors have been
// shown and leave the rows that arrived (callFailed() tells).
std::unique_ptr<TBsResults> select(TBsComm *connection, const QString &sql, int rowLimit = 0,
                                   const QString &layout = QString());
// The rows the host program returns as records, the same way. `parms` stay the
// caller's: they carry the out values back, and the rows keep no hold on them.
std::unique_ptr<TBsResults> call(TBsComm *connection, const QString &program, TBsDescriptor &parms,
                                 const QString &library = QStringLiteral("*LIBL"));
// False when one of the statements failed (its error was shown).
bool execute(TBsComm *connection, const QStringList &statements, Commit commit = Commit::AfterQueue);
// False when one of the commands failed (its error was shown).
bool command(TBsComm *connection, const QStringList &commands);

Outcome executeQuietly(TBsComm *connection, const QStringList &statements, Commit commit = Commit::AfterQueue);
Outcome commandQuietly(TBsComm *connection, const QStringList &commands);

// Runs `work` on a worker thread and returns once it is done; meanwhile the user
// interface waits behind the input filter, and a wait that lasts offers to drop
// `connection` (in `progress` when given, else in a box over the caller's window
// `parent`). `work` must not touch widgets.
void onWorker(TBsComm *connection, const std::function<void()> &work, TProgressForm *progress = nullptr,
              QWidget *parent = nullptr);

} // namespace HostQuery
