#pragma once

#include "monitor/activeusers/QualifiedJob.h"

#include <QString>

#include <optional>

class TBsResults;

// The two jobs of a detector's row (the waiter and the holder: columns WAITERNUM,
// WAITERUSER, WAITERNAME, WAITERSTATE and the same for HOLDER) and the command an
// action sends for one of them.
namespace DetectedJobs {

inline const QString waiter = QStringLiteral("WAITER");
inline const QString holder = QStringLiteral("HOLDER");

// The job of `side` in a result row; nothing when its columns do not name a job.
std::optional<QualifiedJob> job(const TBsResults &results, int row, const QString &side);
// Its state is HLD.
bool isHeld(const TBsResults &results, int row, const QString &side);
// "END": ENDJOB ... OPTION(*IMMED); "HOLD": RLSJOB for a held job, else HLDJOB.
QString command(const QString &action, const QualifiedJob &job, bool held);

// Shown instead of a command when a row names no job.
inline const QString notAJob = QStringLiteral("The selected row does not name a job that can be acted on.");

} // namespace DetectedJobs
