#pragma once

#include <QList>
#include <QString>

// The statements and commands with which the console acts on advice rows. Advice
// ids are numbers (the callers parse them); states are written as literals.
namespace AdviceStatements {

QString undoNow(qint64 advId);
// The submitted states are written after the job was submitted, and only while the
// advice is still in the state it was submitted in: a job that already ran wins.
QString undoSubmittedUpdate(qint64 advId, const QString &returnTo, const QString &newState, const QString &state);
// Back to `state` and `previous` while the advice is still at `submittedState`.
QString undoSubmitWithdrawn(qint64 advId, const QString &submittedState, const QString &state, const QString &previous);
QString undoSubmit(qint64 advId);
QString undoScheduledUpdate(qint64 advId, const QString &returnTo, const QString &newState, int scheduleId);
// " = id" when one row was selected, else " IN (ids)"; `ids` holds the qualifying ones.
QString idCondition(const QList<qint64> &ids, int selectedCount);
// Both change only advice still advised (N or M) on the host.
QString markImplemented(const QList<qint64> &ids, int selectedCount);
QString deleteAdvice(const QList<qint64> &ids, int selectedCount);
// The select of those of `ids` whose rows meet `condition` (empty, or " AND ...").
QString adviceWhere(const QList<qint64> &ids, const QString &condition);
QString executeSubmittedUpdate(qint64 advId); // while the advice is still N
QString executeSubmit(qint64 advId);
QString executeSubmitWithdrawn(qint64 advId); // back to N while it is still B
QString executeScheduledUpdate(qint64 advId, int scheduleId); // while the advice is still N
// The id of a row's ADVID text; false when it is no whole number.
bool parseId(const QString &text, qint64 *id);

} // namespace AdviceStatements
