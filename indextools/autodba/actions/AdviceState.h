#pragma once

#include <QString>

// The advice states of YKADVICE.ACTDONE and the transitions the console makes:
// N advised, M external, Y carried out, I marked as implemented, S scheduled,
// B submitted to batch, U undone; 1-4 undo scheduled and 5-8 undo submitted for
// advice that was Y, I, S, B. PRVACTDONE holds the state an undo returns to.
namespace AdviceState {

// N advice of a category the console can carry out (*CRTINDEX, *UNUSEDIDX).
bool isExecutable(const QString &actDone, const QString &category);
// N or M: may be marked as implemented or deleted.
bool isMarkable(const QString &actDone);
// Y, I, S or B.
bool isUndoable(const QString &actDone);
bool feedbackAvailable(const QString &actDone);

// The state an undo returns to: PRVACTDONE when set, else derived from the state
// and the category (N for Y, S and B; for I, N when the category is executable,
// else M).
QString returnState(const QString &previous, const QString &actDone, const QString &category);
// 5-8 for Y, I, S, B; 6 whenever the state to return to is not N.
QString undoSubmittedState(const QString &actDone, const QString &returnTo);
// 1-4 for Y, I, S, B; 2 whenever the state to return to is not N.
QString undoScheduledState(const QString &actDone, const QString &returnTo);

} // namespace AdviceState
