/*
 * Reads, writes and deletes one integer value under one fixed key, using a fresh Registry object
 * in each call, so nothing is cached between calls.
 */
#include "pushservice/DebugSetting.h"

#include "platform/Registry.h"

namespace {

const QString productKey = QStringLiteral("\\SOFTWARE\\Quillantrex");
const QString debugValue = QStringLiteral("TSDebug");

} // namespace

bool DebugSetting::isOn()
{
    Registry key;
    // A key that cannot be opened reads as off, and so does any stored value other than exactly 1.
    return key.openKeyReadOnly(productKey) && key.readInteger(debugValue) == 1;
}

bool DebugSetting::exists()
{
    Registry key;
    return key.openKeyReadOnly(productKey) && key.valueExists(debugValue);
}

bool DebugSetting::set(bool on, QString *error)
{
    Registry key;
    if (key.openKey(productKey, true) && key.writeInteger(debugValue, on ? 1 : 0))
        return true;
    if (error)
        *error = key.lastError();
    return false;
}

bool DebugSetting::create()
{
    return set(false);
}

void DebugSetting::remove()
{
    Registry key;
    // The second argument is false here and true in set, so a missing key is left absent.
    if (key.openKey(productKey, false))
        key.deleteValue(debugValue);
}
