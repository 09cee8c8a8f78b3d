#pragma once

#include "monitor/policies/AuditStatements.h"

// The monitoring policy editor's save and the list's delete: the statements run as one
// unit of work on the connection given, then the host reloads the policies of each changed
// profile ("MONITOR"). Whatever stops a save is shown, and then nothing was written.
class TBsComm;

namespace AuditSaver {

// True when the policies were written (a refresh the host refuses has been shown).
bool SaveSettings(TBsComm *connection, const AuditDraft &draft);
// Deletes exactly these rows; true when they were deleted.
bool DeleteRows(TBsComm *connection, const QList<AuditRow> &rows);

} // namespace AuditSaver
