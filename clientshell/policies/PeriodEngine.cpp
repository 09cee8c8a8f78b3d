/*
 * Decides how an incoming period meets an existing one, lists the periods that result, and formats
 * clock seconds as hhmmss.
 */
#include "clientshell/policies/PeriodEngine.h"

#include <QString>

PeriodOverlap PeriodEngine::overlapOf(PeriodSpan incoming, PeriodSpan existing)
{
    const int ns = incoming.start;
    const int ne = incoming.end;
    const int os = existing.start;
    const int oe = existing.end;
    // Covers it, bounds included: incoming 8-17h over 9-12h, or equal spans.
    if (ns <= os && ne >= oe)
        return PeriodOverlap::Overlay;
    // Strictly inside: 10-11h within 9-12h.
    if (ns > os && ne < oe)
        return PeriodOverlap::Split;
    // Starts inside and ends at or after: 10-14h against 9-12h. Touching at 12h gives None.
    if (ns > os && ns < oe && ne >= oe)
        return PeriodOverlap::CutLeft;
    // Starts at or before and ends inside: 8-10h against 9-12h.
    if (ns <= os && ne > os && ne < oe)
        return PeriodOverlap::CutRight;
    return PeriodOverlap::None;
}

QList<PeriodSpan> PeriodEngine::established(PeriodOverlap overlap, PeriodSpan incoming, PeriodSpan existing)
{
    // Used only by the cases that keep that side.
    const PeriodSpan before{existing.start, incoming.start};
    const PeriodSpan after{incoming.end, existing.end};
    switch (overlap) {
    case PeriodOverlap::Overlay:
        return {incoming};
    case PeriodOverlap::Split:
        return {before, incoming, after};
    case PeriodOverlap::CutLeft:
        return {before, incoming};
    case PeriodOverlap::CutRight:
        return {incoming, after};
    case PeriodOverlap::None:
        break;
    }
    return {};
}

QString PeriodEngine::digits(int seconds)
{
    // Hours are not wrapped: 90061 seconds gives "250101".
    return QStringLiteral("%1%2%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
