#pragma once

#include <QString>

class TBsComm;

// Makes the host put in force the policy rows a client changed: one call of the host
// program YKAUDOPR per changed profile (or "*ALL"). One object serves the batch of one
// user action. Each call runs on a worker behind the modal wait. A failed call shows
// the host's message and then the failure notice; the caller goes on with the next
// profile, and the rows written before stay written.
// Names: PascalCase ones are the system's own and kept as it names them.
class TAuditOperation
{
public:
    // The update types the host knows.
    static QString security() { return QStringLiteral("SECURITY"); }
    static QString resources() { return QStringLiteral("RESOURCES"); }
    static QString monitor() { return QStringLiteral("MONITOR"); }
    static QString all() { return QStringLiteral("*ALL"); }

    explicit TAuditOperation(TBsComm *system);

    // PROFILE goes as Char 10 and UPDATETYPE as Char 9, blank-padded. True when the host
    // ended the call without an error.
    bool UpdatePolicies(const QString &profile, const QString &updateType);

    // The text of the last message shown, empty while none was.
    QString errorText() const { return m_errorText; }

private:
    void call();

    TBsComm *System;
    QString m_profile;
    QString m_updateType;
    QString m_errorText;
    bool m_failed = false;
};
