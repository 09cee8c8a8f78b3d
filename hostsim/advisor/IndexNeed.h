#pragma once

#include "hostsim/explain/ExplainRecipes.h"
#include "hostsim/explain/StatementTables.h"

#include <QList>
#include <QStringList>

// An index one statement lacks: the keys that would serve one of its accesses, and
// what the access costs without it.
struct IndexNeed
{
    TableRef table;
    QStringList keys;        // equality columns, then range columns, then ordering columns
    QList<bool> descending;  // per key
    int equalKeys = 0;       // how many leading keys are tested for equality
    bool ordering = false;   // whether ordering columns close the keys
    bool joins = false;      // whether the keys are probed with another file's values
    // How the file is reached now, which its cost is modelled from.
    ExplainRecipes::Shape shape = ExplainRecipes::Shape::TableScan;
    bool joined = false;     // reached from another file's rows
    bool searched = false;   // by an index already: only its ordering is lacking
    double costWithout = 0;  // model seconds of the access as it runs now
    double benefit = 0;      // share of that cost the index would save (0 to 1)
    double buildSeconds = 0; // model seconds spent building a temporary index per run
};
