#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TBsComm;
class TBsResults;
class TProgressForm;

// The host calls the tools make on the main window's active system, each waiting
// behind the input filter. The plain forms show the host's errors in boxes; the quiet
// forms show nothing and hand the outcome to the caller, who tells the user.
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

// How the statements of a queue are committed.
enum class Commit {
    AfterQueue, // a "COMMIT" follows the queue
    Each,       // each is committed at once (YKSQLEXEC0)
    Held,       // none: the caller commits or rolls back; the first failure ends the queue
};

// Host errors have been shown and leave the rows that arrived.
std::unique_ptr<TBsResults> select(const QString &sql);
// False when one of the statements failed (its error was shown).
bool execute(const QStringList &statements, Commit commit = Commit::AfterQueue);
// False when one of the commands failed (its error was shown).
bool command(const QStringList &commands);

Outcome executeQuietly(const QStringList &statements, Commit commit = Commit::AfterQueue);
Outcome commandQuietly(const QStringList &commands);

// Runs `work` on a worker thread and returns once it is done; meanwhile the user
// interface waits behind the input filter, and a wait that lasts offers to drop
// `connection` (in `progress` when given). `work` must not touch widgets.
void onWorker(TBsComm *connection, const std::function<void()> &work, TProgressForm *progress = nullptr);

} // namespace HostQuery
