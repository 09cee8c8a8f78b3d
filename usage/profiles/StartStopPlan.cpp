/*
 * Turns the selected rows of the profile list into stop or start commands, one per selected
 * profile that is not scheduled, and counts how many profiles will be collecting afterwards.
 */
#include "usage/profiles/StartStopPlan.h"

#include "usage/profiles/ProfileCommands.h"
#include "usage/profiles/ProfileTexts.h"

StartStopPlan StartStopPlan::make(const QList<Profile> &profiles, const ProfileCommands &commands,
                                  const ScheduleWarning &warn)
{
    StartStopPlan plan;
    for (const Profile &profile : profiles) {
        if (!profile.selected) {
            // Unselected profiles keep their state, so they count only when DBSTATUS is exactly
            // "1".
            plan.activeAfterwards += ProfileTexts::isActive(profile.status) ? 1 : 0;
            continue;
        }
        // A scheduled profile gets no command and is not counted, whatever its status is.
        if (warn(profile.id))
            continue;
        // Any status other than "0" is stopped and not counted, while a started profile adds one.
        if (profile.status != QLatin1String("0")) {
            plan.commands << commands.stop(profile.id);
        } else {
            plan.commands << commands.start(profile.id);
            ++plan.activeAfterwards;
        }
    }
    return plan;
}
