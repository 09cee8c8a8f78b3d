/*
 * Gives tools a single call that checks a privilege and explains any refusal.
 */
#include "clientshell/ToolContext.h"

#include "platform/Dialogs.h"

bool ToolContext::allowed(const QString &code, const QString &refusal) const
{
    if (checkPriv && checkPriv(code))
        return true;
    Dialogs::showMessage(refusal);
    return false;
}
