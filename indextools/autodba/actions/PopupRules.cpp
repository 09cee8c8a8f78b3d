/*
 * Decides which popup items are enabled from three inputs: the view's layout file name, plain text
 * searches in its SQL, and tests over the selected rows, each test handed per row to AdviceState.
 * decide sets the items in a fixed order, and the SQL checks near the end can overwrite the undo
 * and implemented values set earlier.
 */
#include "indextools/autodba/actions/PopupRules.h"

#include "indextools/autodba/actions/AdviceState.h"

#include <QStringList>

#include <algorithm>

namespace {

// The advice views whose rows can still be executed; the action log is handled on its own below.
const QStringList actionViews = {QStringLiteral("AutoDBA.dlo"), QStringLiteral("AUTODBA_UnusedIndex.dlo"),
                                 QStringLiteral("AUTODBA_CreateIndex.dlo")};

// True as soon as one row passes the test; false for an empty selection.
template <typename Test>
bool anyRow(const QList<PopupRules::Row> &selected, Test test)
{
    return std::any_of(selected.begin(), selected.end(), test);
}

// A case-sensitive substring search with no SQL parsing. For example, "WHERE ACTDONE = 'Y'"
// matches the part "ACTDONE = 'Y'".
bool containsAny(const QString &sql, const QStringList &parts)
{
    return std::any_of(parts.begin(), parts.end(), [&](const QString &part) { return sql.contains(part); });
}

} // namespace

bool PopupRules::IsExecutable(const QList<Row> &selected)
{
    return anyRow(selected, [](const Row &row) { return AdviceState::isExecutable(row.actDone, row.category); });
}

bool PopupRules::IsMarkable(const QList<Row> &selected)
{
    return anyRow(selected, [](const Row &row) { return AdviceState::isMarkable(row.actDone); });
}

bool PopupRules::IsUndoable(const QList<Row> &selected)
{
    return anyRow(selected, [](const Row &row) { return AdviceState::isUndoable(row.actDone); });
}

bool PopupRules::FeedbackAvailable(const QList<Row> &selected)
{
    return anyRow(selected, [](const Row &row) { return AdviceState::feedbackAvailable(row.actDone); });
}

PopupRules::Items PopupRules::decide(const QString &layoutFile, const QString &sql, const QList<Row> &selected)
{
    Items items;
    // SQL that filters on ACTDONE U, M or Y marks the view as settled, so execute, undo and
    // feedback stay off even for the action views.
    const bool settled = containsAny(sql, {QStringLiteral("ACTDONE = 'U'"), QStringLiteral("ACTDONE = 'M'"),
                                           QStringLiteral("ACTDONE = 'Y'")});
    if (actionViews.contains(layoutFile) && !settled) {
        items.execute = IsExecutable(selected);
        items.undo = IsUndoable(selected);
        items.feedback = FeedbackAvailable(selected);
    }
    if (layoutFile == QLatin1String("AUTODBA_ActionLog.DLO")) {
        items.undo = IsUndoable(selected);
        items.feedback = FeedbackAvailable(selected);
    }
    items.editSchedule = items.removeSchedule = layoutFile == QLatin1String("AUTODBA_ScheduledActions.dlo");
    items.configThreshold = layoutFile == QLatin1String("AUTODBA_THRESHOLDS.DLO");
    items.configInterval = layoutFile == QLatin1String("AUTODBA_INTERVALS.DLO");
    items.editFilter = items.removeFilter = layoutFile == QLatin1String("AUTODBA_FILTERS.dlo");
    // Reads items.execute, so it must come after the action-view block. It needs exactly one
    // selected row, of category *CRTINDEX and in state N.
    items.createIndex = items.execute && selected.size() == 1
                        && selected.first().category == QLatin1String("*CRTINDEX")
                        && selected.first().actDone == QLatin1String("N");
    // Also applies to a view whose SQL has ACTDONE IN, but not to one with ACTDONE NOT IN, since
    // that text does not contain "ACTDONE IN".
    if (containsAny(sql, {QStringLiteral("ACTDONE IN"), QStringLiteral("ACTDONE = 'M'")}))
        items.implemented = IsMarkable(selected);
    // Overwrites the undo value from the layout checks for any view whose SQL has ACTDONE NOT IN.
    if (sql.contains(QStringLiteral("ACTDONE NOT IN")))
        items.undo = IsUndoable(selected);
    // Delete advice always follows the mark-as-implemented decision.
    items.deleteAdvice = items.implemented;
    return items;
}
