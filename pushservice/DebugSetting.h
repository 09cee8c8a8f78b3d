#pragma once

#include <QString>

// The registry value TSDebug under HKEY_LOCAL_MACHINE\SOFTWARE\Quillantrex: 1 makes the
// push service write its debug log. A missing value reads as off.
class DebugSetting
{
public:
    static bool isOn();
    static bool exists();
    // Writes 1 or 0; false with `error` set when the store refused.
    static bool set(bool on, QString *error = nullptr);
    // Writes 0, creating the key (installation).
    static bool create();
    // Deletes the value, leaving the key (uninstallation).
    static void remove();
};
