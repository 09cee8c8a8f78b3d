#pragma once

#include <QString>

#include <functional>

// What the autonomic DBA's actions take from the program around them: the product's
// program library named at sign-on and the privilege gate.
struct ActionHost
{
    QString ProgramLibrary;
    std::function<bool(const QString &code)> CheckPriv;

    // The database program's main window; a user without a main window has no rights.
    static ActionHost fromMainForm();

    // Asks the gate; on a refusal shows `refusal` and gives false.
    bool allowed(const QString &code, const QString &refusal) const;
};
