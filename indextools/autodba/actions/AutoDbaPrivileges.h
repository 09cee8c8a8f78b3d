#pragma once

#include <QString>

// A privilege code and the refusal shown when the gate says no.
struct Privilege
{
    QString code;
    QString refusal;
};

// The rights of the console's host commands, with their refusals.
namespace AutoDbaPrivileges {
Privilege generateAdvice(); // AUTOADVICE
Privilege executeAdvice();  // AUTOACTION
Privilege undoExecuted();   // AUTOUNDO, as the schedules and "Execute now" refuse it
}
