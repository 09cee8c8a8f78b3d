#pragma once

#include <QString>
#include <QStringList>

// The queues and commands of the advisor and the index manager, each waiting behind
// the input filter; host errors have been shown by the runners.
namespace AdvisorHost {

// Statements in one queue ending with a COMMIT; false when one of them failed.
bool execute(const QStringList &statements);
// Statements in one transaction: committed when all ran, else rolled back.
bool executeAtomically(const QStringList &statements);
// One DROP INDEX through YKSQLEXEC0; true when the index was dropped or no longer exists.
bool dropIndex(const QString &statement);
// One command; false with the host's message in `message` when it failed.
bool command(const QString &text, QString *message = nullptr);
// Whether another host wait holds the input filter.
bool busy();

} // namespace AdvisorHost
