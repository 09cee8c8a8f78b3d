#pragma once

#include "explain/input/MonitorRows.h"
#include "explain/input/PlanContext.h"

#include <QHash>
#include <QStringList>

// One explain as the tests keep it: the statement, the optimizer messages in the
// host's form, the monitor rows (one row a line, "COLUMN=value" pairs; every column
// the builder reads is there, empty unless given), the index
// types the host would report, and what the plan should be.
//
// A fixture file has the sections [SQL], [MESSAGES], [MONITOR], [INDEXTYPES]
// ("LIB/INDEX code" lines), [TIME], [PLAN] and [BOXES] (one box a line), each optional.
struct PlanFixture
{
    QString sql;
    QStringList messages;
    MonitorRows rows;
    QHash<QString, QString> indexTypes;
    QString overallTime;
    QString plan;
    QStringList boxes;

    static PlanFixture fromText(const QString &text);
    static PlanFixture load(const QString &name); // tests/explain/fixtures/<name>.plan

    static MonitorRows monitorRows(const QStringList &lines);

    // A context that answers index types from the table and records boxes in boxes.
    PlanContext context(QStringList *shownBoxes, int *lookups = nullptr) const;

    // Builds the plan and returns its dump; the boxes shown go to shownBoxes.
    QString build(QStringList *shownBoxes, QString *overallTime = nullptr) const;
};
