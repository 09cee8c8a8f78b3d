#pragma once

#include "clientshell/policies/PeriodList.h"
#include "security/PolicyRow.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class TBsResults;

// A profile's policy as the editor shows it after a retrieve. The editor holds one
// list of periods for all its interfaces: it shows the periods of the first interface
// (in EXITTYPE order) and names the interfaces whose own periods differ, since a save
// would give them the shown ones.
struct RetrievedPolicy
{
    QList<Period> periods;        // of the first interface, in row order, with TSecAtr settings
    QStringList interfaces;       // the EXITTYPEs that have rows, in row order
    QMap<QString, QString> ports; // EXITTYPE -> LOCALPORT of its rows that name one
    QStringList differing;        // interfaces whose periods or settings differ from the first's
    QStringList problems;         // rows left out, and why

    bool isEmpty() const { return interfaces.isEmpty(); }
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
