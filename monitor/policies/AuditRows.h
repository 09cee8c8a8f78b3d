#pragma once

#include "clientshell/policies/RetrievedPeriods.h"
#include "monitor/policies/AuditRow.h"

#include <QList>
#include <QString>

class TBsResults;

// A profile's monitoring policy as the editor shows it after a retrieve (periods with
// TAudAtr settings).
using RetrievedAudit = RetrievedPeriods;

namespace AuditRows {

QList<AuditRow> fromResults(const TBsResults &results);
RetrievedAudit read(const QList<AuditRow> &rows);

} // namespace AuditRows
