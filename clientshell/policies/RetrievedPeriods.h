#pragma once

#include "clientshell/policies/PeriodList.h"

#include <QList>
#include <QStringList>

// A profile's policy as a policy editor shows it after a retrieve. The editor holds one
// list of periods for all its interfaces: it shows the periods of the first interface
// (in EXITTYPE order) and names the interfaces whose own periods differ, since a save
// would give them the shown ones.
struct RetrievedPeriods
{
    QList<Period> periods;  // of the first interface, in row order, with the program's settings
    QStringList interfaces; // the EXITTYPEs that have rows, in row order
    QStringList differing;  // interfaces whose periods or settings differ from the first's
    QStringList problems;   // rows left out, and why

    bool isEmpty() const { return interfaces.isEmpty(); }
};
