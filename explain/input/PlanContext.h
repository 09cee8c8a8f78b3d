#pragma once

#include <QString>

#include <functional>

// What a build needs from outside the builder: the statement, the window's options and
// the two services that reach beyond it. The explain window fills it from its SQL pane,
// its options and a host lookup; tests fill it with plain values.
struct PlanContext
{
    // The explained statement: the selected text of the SQL pane, or all of it.
    QString statement;
    // The Estimate option: estimated times are shown as bands.
    bool estimate = true;
    // On while a saved plan is rebuilt: no host lookups.
    bool NoStatsCollection = false;
    // The unique-type code (DBXUNQ) of an index from the host's cross-reference file;
    // empty when the index is unknown. Not set: every index counts as an encoded
    // vector index.
    std::function<QString(const QString &index, const QString &lib)> indexType;
    // Shows a box to the user. Not set: the box goes through Dialogs.
    std::function<void(const QString &text)> showBox;
    // Named by the plan integrity box as the address for saved plans.
    QString supportAddress = QStringLiteral("Quillantrex Technology support");
};
