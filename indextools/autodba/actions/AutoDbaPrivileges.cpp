/*
 * Builds each console right as a fresh Privilege that pairs a host privilege code with the refusal
 * text the console shows when that code is not granted. The three rights differ only in their code
 * and the verb of their refusal.
 */
#include "indextools/autodba/actions/AutoDbaPrivileges.h"

namespace AutoDbaPrivileges {

Privilege generateAdvice()
{
    return {QStringLiteral("AUTOADVICE"),
            QStringLiteral("You are not authorized to generate Autonomic DBA advice. Contact your administrator for authorization.")};
}

Privilege executeAdvice()
{
    return {QStringLiteral("AUTOACTION"),
            QStringLiteral("You are not authorized to execute Autonomic DBA advice. Contact your administrator for authorization.")};
}

Privilege undoExecuted()
{
    return {QStringLiteral("AUTOUNDO"),
            QStringLiteral("You are not authorized to undo Autonomic DBA executed actions. Contact your administrator for authorization.")};
}

} // namespace AutoDbaPrivileges
