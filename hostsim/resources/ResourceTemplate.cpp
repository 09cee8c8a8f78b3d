/*
 * Tells which thresholds a template uses and reaches, and whether a frame covers a time of day.
 */
#include "hostsim/resources/ResourceTemplate.h"

#include <algorithm>
#include <iterator>

bool ResourceTemplate::hasThresholds() const
{
    return std::any_of(std::begin(thresholds), std::end(thresholds), [](const Threshold &t) { return t.seconds > 0; });
}

int ResourceTemplate::thresholdReached(double seconds) const
{
    int reached = -1;
    // Example: thresholds of 10, 0, 30 and 60 seconds and an estimate of 45 give 2; the unused
    // second threshold is skipped.
    for (int i = 0; i < 4; ++i) {
        if (thresholds[i].seconds > 0 && seconds >= thresholds[i].seconds)
            reached = i;
    }
    return reached;
}

bool TimeFrame::covers(const QTime &time) const
{
    if (start < end)
        return time >= start && time < end;
    // Example: a frame from 22:00 to 06:00 covers 23:00 and 05:59 but not 06:00.
    return time >= start || time < end; // past midnight; equal times: the whole day
}
