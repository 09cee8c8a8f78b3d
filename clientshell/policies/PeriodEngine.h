#pragma once

#include <QList>

// A period on a policy clock, in seconds from the start of the day, the end after the
// start: a period that ends at midnight ends at 24:00:00, and a clock of 48 hours lets a
// named time frame run past midnight.
struct PeriodSpan
{
    int start = 0;
    int end = 0;

    friend bool operator==(const PeriodSpan &, const PeriodSpan &) = default;
};

// How a new period meets an existing one on the same day, as the policy editors keep
// the periods of a day apart: it covers it, sits inside it, or overlaps its end or its
// start. The cases are tried in this order; the first that applies is the one.
enum class PeriodOverlap { None, Overlay, Split, CutLeft, CutRight };

// The one overlap engine of the policy editors' period lists.
namespace PeriodEngine {

constexpr int SecondsPerDay = 24 * 3600;

PeriodOverlap overlapOf(PeriodSpan incoming, PeriodSpan existing);

// The periods in place once the incoming one has been put over the existing one, in
// time order, the incoming one among them; empty for None.
QList<PeriodSpan> established(PeriodOverlap overlap, PeriodSpan incoming, PeriodSpan existing);

// "hhmmss" of a clock time in seconds; hours may pass 23 on a 48-hour clock.
QString digits(int seconds);

} // namespace PeriodEngine
