#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ProfileCommands;

// What "Start/stop" does with the profile list: it stops the selected profiles that
// are collecting and starts the other selected ones, leaves out those driven by a
// schedule (the warning has been shown), and counts the profiles that will be
// collecting afterwards.
struct StartStopPlan
{
    struct Profile
    {
        qint64 id = 0;
        QString status; // DBSTATUS
        bool selected = false;
    };
    // True when the profile is driven by a schedule (its warning has then been shown).
    using ScheduleWarning = std::function<bool(qint64 profileId)>;

    QStringList commands;
    int activeAfterwards = 0;

    static StartStopPlan make(const QList<Profile> &profiles, const ProfileCommands &commands,
                              const ScheduleWarning &warn);
    // When no profile stays active the host prepares the data for analysis, which takes a while.
    bool preparesData() const { return activeAfterwards == 0; }
};
