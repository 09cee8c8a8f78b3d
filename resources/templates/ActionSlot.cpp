/*
 * Counts the actions a slot enables; a program call counts only with both names set, and warn
 * never counts.
 */
#include "resources/templates/ActionSlot.h"

bool ActionSlot::calls() const
{
    const QString none = QStringLiteral("*NONE");
    return callProgram && programLibrary != none && programName != none;
}

int ActionSlot::count() const
{
    return int(log) + int(message) + int(changeJob) + int(changeQuery) + int(calls()) + int(cancel);
}
