#pragma once

#include "hostsim/jobs/HostMessage.h"
#include "hostsim/sql/SqlRunner.h"

#include "hostaccess/wire/FieldDescription.h"

#include <QList>
#include <QStringList>

#include <optional>

class HostSession;

class ProgramCall;

// What several host programs share: reading a text parameter cut to its length
// parameter, and sending rows or a message.
namespace CallHelpers {

// The first present of `textNames`, cut to the length in `lengthName` when that is
// a sensible length.
QString lengthBoundText(const ProgramCall &call, const QStringList &textNames, const QString &lengthName);

void sendMessage(ProgramCall &call, const HostMessage &message);
// The call's ROWLIMIT: 0 (every row) for one beyond what a limit counts or below 0.
int rowLimit(const ProgramCall &call);
// Runs a statement; its rows (at most rowLimit when above 0; none without a row
// limit) go to the call as a record description and records, a failure as a message.
void runStatement(ProgramCall &call, HostSession &session, const QString &statement, SqlRunner::Commit commit,
                  std::optional<int> rowLimit);
// Rows of a fixed layout.
void sendRows(ProgramCall &call, const QList<FieldDescription> &fields, const QList<QStringList> &rows);

} // namespace CallHelpers
