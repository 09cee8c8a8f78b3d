#pragma once

#include "clientshell/policies/PeriodList.h"
#include "monitor/policies/AuditRow.h"

#include <QList>
#include <QString>
#include <QStringList>

class TBsResults;

// A profile's monitoring policy as the editor shows it after a retrieve: one list of
// periods for all interfaces, those of the first interface (in EXITTYPE order), and
// the interfaces whose own periods differ, which a save would give the shown ones.
struct RetrievedAudit
{
    QList<Period> periods;  // with TAudAtr settings, in row order
    QStringList interfaces; // the EXITTYPEs that have rows, in row order
    QStringList differing;
    QStringList problems; // rows left out, and why

    bool isEmpty() const { return interfaces.isEmpty(); }
};

namespace AuditRows {

QList<AuditRow> fromResults(const TBsResults &results);
RetrievedAudit read(const QList<AuditRow> &rows);
// Empty when no interface differs.
QString differingWarning(const RetrievedAudit &policy);

} // namespace AuditRows
