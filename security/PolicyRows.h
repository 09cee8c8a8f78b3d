#pragma once

#include "clientshell/policies/RetrievedPeriods.h"
#include "security/PolicyRow.h"

#include <QList>
#include <QMap>
#include <QString>

class TBsResults;

// A profile's policy as the editor shows it after a retrieve (periods with TSecAtr
// settings), with the ports its rows name.
struct RetrievedPolicy : RetrievedPeriods
{
    QMap<QString, QString> ports; // EXITTYPE -> LOCALPORT of its rows that name one

    // A row with a port means "Exclude access to the system" with specified ports.
    bool excludesWithPorts() const { return !ports.isEmpty(); }
};

namespace PolicyRows {

// The rows of a result set of YKMONSEC, in its order.
QList<PolicyRow> fromResults(const TBsResults &results);

// Rows as "SELECT * FROM YKMONSEC ... ORDER BY EXITTYPE" returns them.
RetrievedPolicy read(const QList<PolicyRow> &rows);

// The warning that a save would give the differing interfaces the shown periods; empty
// when none differs.
QString differingWarning(const RetrievedPolicy &policy);

} // namespace PolicyRows
