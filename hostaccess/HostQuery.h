#pragma once

#include <QString>

#include <memory>

class TBsResults;

// A select on the main window's active system, waiting behind the input filter;
// host errors have been shown and leave the rows that arrived.
namespace HostQuery {
std::unique_ptr<TBsResults> select(const QString &sql);
// Runs statements in one queue (each committed at once with `noCommit`); false when
// one of them failed (its error was shown).
bool execute(const QStringList &statements, bool noCommit = false);
// Runs host commands in one queue; false when one of them failed (its error was shown).
bool command(const QStringList &commands);
} // namespace HostQuery
