#pragma once

#include <QString>

// What the level exchange at sign-on learns of the host; the values before any
// sign-on are the oldest levels, which switch every level-dependent feature off.
struct HostLevels
{
    QString As400Version = QStringLiteral("V03R07M00");
    QString ServerVersion = QStringLiteral("DBA1.0.000");
    QString ProgramLibrary;
    QString DataLibrary;
    QString CumePatchLevel;
    QString CumePatchDate;
};
