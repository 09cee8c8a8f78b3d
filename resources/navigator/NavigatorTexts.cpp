/*
 * Builds the tree's template names and assigned-policy texts from host lists, matching strings
 * exactly and keeping the input order.
 */
#include "resources/navigator/NavigatorTexts.h"

#include "resources/templates/HostList.h"

#include <algorithm>

QStringList NavigatorTexts::templates(const HostList &permissions, const QString &command)
{
    QStringList names;
    for (int row = 0; row < permissions.size(); ++row) {
        // Every matching row gives a name; duplicates are not removed.
        if (permissions.value(row, QStringLiteral("EXITTYPE")) == command)
            names << permissions.value(row, QStringLiteral("TEMPLNAME"));
    }
    return names;
}

QList<NavigatorTexts::AssignedPolicy> NavigatorTexts::assigned(const QString &profile,
                                                               const QList<Assignment> &assignments,
                                                               const QList<TimeFrame> &frames)
{
    QList<AssignedPolicy> policies;
    for (const Assignment &assignment : assignments) {
        if (assignment.profile != profile)
            continue;
        // The first frame with the assignment's timeId names it; frames read through
        // FrameStatements::fromRows all have ids above 0, so an assignment with TIMEID 0 shows the
        // template and " -- " with nothing after.
        const auto frame = std::find_if(frames.begin(), frames.end(),
                                        [&](const TimeFrame &f) { return f.id == assignment.timeId; });
        policies << AssignedPolicy{assignment.templateName + QStringLiteral(" -- ")
                                       + (frame == frames.end() ? QString() : frame->name),
                                   assignment};
    }
    return policies;
}
