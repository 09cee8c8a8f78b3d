/*
 * Keeps a policy's periods and works out what adding or moving one would do before anything
 * changes. propose copies the list, refuses empty or duplicate ranges, seeds a whole day where one
 * is needed, records each overlap in a PeriodSummary through PeriodEngine, drops periods of the
 * other kind, then places the new period and sorts; accept installs that list. Periods are
 * compared as spans of seconds in which an end at midnight is 24:00:00.
 */
#include "clientshell/policies/PeriodList.h"

#include "clientshell/policies/PeriodEngine.h"
#include "clientshell/policies/PeriodSummary.h"
#include "clientshell/policies/PeriodTime.h"

#include <algorithm>
#include <tuple>

namespace {

const QString tab = QStringLiteral("\t");

// The end of midnight counts as 24:00:00 wherever periods are compared.
PeriodSpan spanOf(const Period &period)
{
    const int end = PeriodTime::seconds(period.end);
    return {PeriodTime::seconds(period.start), end == 0 ? PeriodEngine::SecondsPerDay : end};
}

// Twelve digits taken from the raw times, so an end at midnight stays 000000 in the key.
QString keyOf(const Period &period)
{
    return PeriodEngine::digits(PeriodTime::seconds(period.start))
           + PeriodEngine::digits(PeriodTime::seconds(period.end));
}

QString lineOf(const Period &period)
{
    return PeriodTime::text(period.start) + tab + PeriodTime::text(period.end) + tab + period.day;
}

// "All" periods and weekday periods exclude each other.
bool otherKind(const QString &day, const QString &newDay)
{
    return (day == PeriodList::allDays()) != (newDay == PeriodList::allDays());
}

QString opening(const QString &day)
{
    return QStringLiteral("The following changes are about to be made for ")
           + (day == PeriodList::allDays() ? QStringLiteral("the entire week:") : day + u':');
}

PeriodList::Proposal refused(const QString &text)
{
    return {PeriodList::Proposal::Kind::Refused, text, {}};
}

} // namespace

// The index in this list is the sort key, so "All" sorts first.
const QStringList &PeriodList::days()
{
    static const QStringList names{QStringLiteral("All"),      QStringLiteral("Monday"),   QStringLiteral("Tuesday"),
                                   QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                                   QStringLiteral("Saturday"),  QStringLiteral("Sunday")};
    return names;
}

QString PeriodList::allDays()
{
    return days().first();
}

PeriodList::PeriodList(Factory factory, QList<Period> periods)
    : m_factory(std::move(factory)), m_periods(std::move(periods))
{
}

PeriodList::Proposal PeriodList::proposeAdd(const QTime &start, const QTime &end, const QString &day) const
{
    return propose(m_periods, {start, end, day, m_factory()}, false);
}

PeriodList::Proposal PeriodList::proposeUpdate(int row, const QTime &start, const QTime &end,
                                               const QString &day) const
{
    // The moved row leaves the copy so that it is not matched against itself as a duplicate or an
    // overlap; row must be a valid index for takeAt.
    QList<Period> others = m_periods;
    const Period moved = others.takeAt(row);
    return propose(others, {start, end, day, moved.data}, true);
}

void PeriodList::accept(const Proposal &proposal)
{
    if (proposal.kind != Proposal::Kind::Refused)
        m_periods = proposal.periods;
}

void PeriodList::remove(int row)
{
    m_periods.removeAt(row);
    sort();
}

void PeriodList::sort()
{
    sort(m_periods);
}

PeriodList::Proposal PeriodList::propose(QList<Period> periods, const Period &incoming, bool update) const
{
    const PeriodSpan span = spanOf(incoming);
    // 10:00-10:00 and 11:00-10:00 are refused; 23:00-00:00 passes because its end counts as 86400.
    if (span.start >= span.end)
        return refused(QStringLiteral("Invalid time range, please reenter"));
    // A duplicate needs the same span and the same day.
    for (const Period &period : std::as_const(periods)) {
        if (spanOf(period) == span && period.day == incoming.day)
            return refused(QStringLiteral("Date range already exists"));
    }
    // The seeded 00:00-23:59:59 period (span to 86399) is cut by the new one, so the rest of the
    // day keeps a period with default settings.
    if (needsFullDay(periods, incoming.day))
        periods.append({QTime(0, 0), QTime(23, 59, 59), incoming.day, m_factory()});
    PeriodSummary summary;
    // Runs backwards so removeAt does not skip entries. A period on the incoming day is never of
    // the other kind, so every period that is described stays in the list.
    for (qsizetype i = periods.size() - 1; i >= 0; --i) {
        if (periods.at(i).day == incoming.day)
            describe(periods.at(i), incoming, summary);
        if (otherKind(periods.at(i).day, incoming.day))
            periods.removeAt(i);
    }
    Proposal proposal;
    proposal.text = summary.text(opening(incoming.day) + QStringLiteral("\r\n\r\n<Times About To Change>\r\n"),
                                 QStringLiteral("\r\n<Times About To Be Established>\r\n"));
    // An empty summary text means nothing overlapped and there is nothing to confirm.
    proposal.kind = proposal.text.isEmpty() ? Proposal::Kind::Ready : Proposal::Kind::Confirm;
    // Placement works on the list that no longer holds periods of the other kind.
    place(periods, incoming, update);
    sort(periods);
    proposal.periods = periods;
    return proposal;
}

// A period of another kind, or a weekday no period has yet, starts as a whole day that
// the new period then cuts.
bool PeriodList::needsFullDay(const QList<Period> &periods, const QString &day)
{
    // An empty list gets no seed; the new period stands alone.
    if (periods.isEmpty())
        return false;
    // Only the first period is checked. Adding Monday to All periods seeds a day; adding Monday
    // when only Tuesday has periods seeds one too; adding All to All periods does not.
    const bool firstIsAll = periods.first().day == allDays();
    if (day == allDays())
        return !firstIsAll;
    const bool dayHasPeriods = std::any_of(periods.begin(), periods.end(),
                                           [&](const Period &period) { return period.day == day; });
    return firstIsAll || !dayHasPeriods;
}

void PeriodList::describe(const Period &existing, const Period &incoming, PeriodSummary &summary)
{
    const PeriodOverlap overlap = PeriodEngine::overlapOf(spanOf(incoming), spanOf(existing));
    // No overlap means nothing is listed for this period.
    if (overlap == PeriodOverlap::None)
        return;
    summary.addChange(keyOf(existing), lineOf(existing) + tab + tab);
    for (const PeriodSpan &span : PeriodEngine::established(overlap, spanOf(incoming), spanOf(existing))) {
        // These pieces exist only for display and carry no settings.
        const Period piece{PeriodTime::fromSeconds(span.start), PeriodTime::fromSeconds(span.end), incoming.day, {}};
        summary.addEstablished(keyOf(piece), lineOf(piece));
    }
}

// Carries the overlaps out. A split period takes the new times and keeps its settings
// (an updated period brings its own), and its two outer pieces start with defaults.
void PeriodList::place(QList<Period> &periods, const Period &incoming, bool update) const
{
    const PeriodSpan span = spanOf(incoming);
    // Starts as the incoming period; a Split swaps in its after piece, because the split period
    // itself takes the new times. For example, 9-12h split by 10-11h becomes 10-11h plus new 9-10h
    // and 11-12h periods with default settings.
    Period last = incoming;
    for (qsizetype i = periods.size() - 1; i >= 0; --i) {
        Period &existing = periods[i];
        if (existing.day != incoming.day)
            continue;
        switch (PeriodEngine::overlapOf(span, spanOf(existing))) {
        case PeriodOverlap::Overlay:
            // The new period takes its place through last.
            periods.removeAt(i);
            break;
        case PeriodOverlap::Split: {
            const Period before{existing.start, incoming.start, incoming.day, m_factory()};
            last = {incoming.end, existing.end, incoming.day, m_factory()};
            existing.start = incoming.start;
            existing.end = incoming.end;
            if (update)
                existing.data = incoming.data;
            // Appended beyond index i, so the backward loop never visits it. existing is not used
            // after this append.
            periods.append(before);
            break;
        }
        case PeriodOverlap::CutLeft:
            // 9-12h cut by 10-14h becomes 9-10h.
            existing.end = incoming.start;
            break;
        case PeriodOverlap::CutRight:
            existing.start = incoming.end;
            break;
        case PeriodOverlap::None:
            break;
        }
    }
    // Appended at the end; the caller's sort puts it in place.
    periods.append(last);
}

void PeriodList::sort(QList<Period> &periods)
{
    const auto key = [](const Period &period) {
        // Days outside days() get index -1 and sort before "All"; the stable sort keeps equal keys
        // in their order.
        return std::make_tuple(days().indexOf(period.day), PeriodTime::seconds(period.start),
                               PeriodTime::seconds(period.end));
    };
    std::stable_sort(periods.begin(), periods.end(),
                     [&](const Period &left, const Period &right) { return key(left) < key(right); });
}
