/*
 * Keeps the editor's time frames sorted and free of overlap by working out each add or update as a
 * Proposal before anything changes. propose lays the incoming frame's span, on a clock of two
 * days, over every other frame. Frames it does not touch are kept, touched frames lose the covered
 * part, a fully covered frame may hand on its id, and a split leaves a second piece that becomes a
 * new frame. accept then names added frames whose name is taken and fetches missing ids before
 * replacing the list, while remove and markWritten keep the deletions and the changed flag.
 */
#include "resources/frames/TimeFrameList.h"

#include "clientshell/policies/PeriodEngine.h"
#include "clientshell/policies/PeriodSummary.h"
#include "clientshell/policies/PeriodTime.h"

#include <algorithm>

namespace {

constexpr int day = PeriodEngine::SecondsPerDay;
const QString tab = QStringLiteral("\t");

// A frame on a clock of two days: it starts within the first and ends after its start.
PeriodSpan spanOf(const TimeFrame &frame)
{
    // Example: 22:00 to 02:00 gives start 79200 and end 7200, which is not after the start, so the
    // span is (79200, 93600); a start equal to the end gives a span of a whole day.
    const int start = PeriodTime::seconds(frame.start);
    const int end = PeriodTime::seconds(frame.end);
    return {start, end <= start ? end + day : end};
}

TimeFrame withSpan(TimeFrame frame, PeriodSpan span)
{
    frame.start = PeriodTime::fromSeconds(span.start);
    frame.end = PeriodTime::fromSeconds(span.end);
    return frame;
}

// What is left of `existing` once `incoming` holds its part of the day. The incoming
// frame is laid over the day before, the same day and the day after, so that frames
// that run past midnight meet the ones they overlap on the next day.
QList<PeriodSpan> remainder(PeriodSpan incoming, PeriodSpan existing, bool *touched)
{
    QList<PeriodSpan> pieces{existing};
    // Example: incoming 22:00–02:00 is (79200, 93600) and misses an existing 01:00–03:00, (3600,
    // 10800), on the same day; only the copy shifted back a day, (-7200, 7200), overlaps it.
    for (int shift : {-day, 0, day}) {
        const PeriodSpan copy{incoming.start + shift, incoming.end + shift};
        QList<PeriodSpan> left;
        for (const PeriodSpan &piece : std::as_const(pieces)) {
            const PeriodOverlap overlap = PeriodEngine::overlapOf(copy, piece);
            if (overlap == PeriodOverlap::None) {
                left << piece;
                continue;
            }
            *touched = true;
            // Of the spans established for the overlap, the one equal to the incoming copy is
            // dropped, so only parts of the existing frame survive; when none survive the frame is
            // wholly covered.
            for (const PeriodSpan &span : PeriodEngine::established(overlap, copy, piece)) {
                if (!(span == copy))
                    left << span;
            }
        }
        pieces = left;
    }
    return pieces;
}

QString keyOf(const TimeFrame &frame)
{
    // The same key sorts the list and identifies each line in the summary.
    return PeriodEngine::digits(PeriodTime::seconds(frame.start)) + PeriodEngine::digits(PeriodTime::seconds(frame.end));
}

QString lineOf(const TimeFrame &frame)
{
    return PeriodTime::text(frame.start) + tab + PeriodTime::text(frame.end);
}

// Names compare as the host compares the fixed-length TIMENAME: trailing blanks do not
// count, case does.
QStringView hostName(const QString &name)
{
    QStringView view(name);
    // Only trailing blanks are dropped; leading blanks and case still count.
    while (view.endsWith(u' '))
        view.chop(1);
    return view;
}

TimeFrameList::Proposal refused(const QString &text)
{
    return {TimeFrameList::Proposal::Kind::Refused, text, {}, {}};
}

} // namespace

TimeFrameList::TimeFrameList(QList<TimeFrame> frames, QList<int> unread)
    : m_frames(std::move(frames)), m_unread(std::move(unread))
{
    // Sorting here gives frames() its order whatever order the rows came in.
    sort(m_frames);
}

TimeFrameList::Proposal TimeFrameList::proposeAdd(const TimeFrame &frame) const
{
    TimeFrame incoming = frame;
    // An add never keeps an id from the caller; it gets one only from a frame it covers or, in
    // accept, from the host.
    incoming.id = -1;
    return propose(m_frames, incoming);
}

TimeFrameList::Proposal TimeFrameList::proposeUpdate(int row, const TimeFrame &frame) const
{
    QList<TimeFrame> others = m_frames;
    TimeFrame incoming = frame;
    // The frame at row leaves the comparison, so it neither clashes with itself nor blocks its own
    // name, and its id goes to the incoming frame; row must be a valid index.
    incoming.id = others.takeAt(row).id;
    return propose(others, incoming);
}

TimeFrameList::Proposal TimeFrameList::propose(QList<TimeFrame> frames, TimeFrame incoming) const
{
    const PeriodSpan span = spanOf(incoming);
    // Spans are compared, not times, so 08:00–08:00 and 12:00–12:00, both whole days, are
    // different spans and go on to the overlap check.
    for (const TimeFrame &frame : std::as_const(frames)) {
        if (spanOf(frame) == span)
            return refused(QStringLiteral("Time range already exists"));
    }
    PeriodSummary summary;
    Proposal proposal;
    QList<TimeFrame> after;
    // Walking from the back and prepending keeps kept in the frames' sorted order.
    for (qsizetype i = frames.size() - 1; i >= 0; --i) {
        const TimeFrame &existing = frames.at(i);
        bool touched = false;
        const QList<PeriodSpan> pieces = remainder(span, spanOf(existing), &touched);
        if (!touched) {
            proposal.kept.prepend(existing);
            continue;
        }
        // Each touched frame is listed under changes, then its remaining pieces and the incoming
        // frame under established; the incoming frame is added once per touched frame.
        summary.addChange(keyOf(existing), lineOf(existing) + tab + tab);
        for (const PeriodSpan &piece : pieces)
            summary.addEstablished(keyOf(withSpan(existing, piece)), lineOf(withSpan(existing, piece)));
        summary.addEstablished(keyOf(incoming), lineOf(incoming));
        // Only a frame with nothing left hands on its id, and only while the incoming frame has
        // none: an update keeps its own, and of several covered frames the one latest in the list
        // gives its id because the loop runs backwards.
        if (pieces.isEmpty() && incoming.id < 0)
            incoming.id = existing.id; // the frame it covers hands on its id, and so its assignments
        // The first piece keeps the existing frame's id, name and description at its new times.
        if (!pieces.isEmpty())
            proposal.kept.prepend(withSpan(existing, pieces.first()));
        // A second piece becomes a new frame with no id and the incoming name, so accept must ask
        // the namer for it, the incoming frame already holding that name.
        for (qsizetype p = 1; p < pieces.size(); ++p)
            after << withSpan(TimeFrame{-1, incoming.name, incoming.description, {}, {}}, pieces.at(p));
    }
    proposal.added = QList<TimeFrame>{incoming} + after;
    proposal.text = summary.text(
        QStringLiteral("The following changes are about to be made.\r\n\r\nTimes about to change:\r\n"),
        QStringLiteral("\r\nTimes about to be established:\r\n"));
    // Any change to another frame needs confirming, and the name check is then left to accept,
    // which renames instead of refusing.
    if (!proposal.text.isEmpty()) {
        proposal.kind = Proposal::Kind::Confirm;
        return proposal;
    }
    // With nothing overlapped, a taken or blank name refuses the proposal with one message for
    // both.
    if (isNameUsed(frames, incoming.name))
        return refused(QStringLiteral("Name for time range already exists. Please enter a unique name."));
    proposal.kind = Proposal::Kind::Ready;
    return proposal;
}

bool TimeFrameList::accept(const Proposal &proposal, const IdSource &ids, const Namer &namer, QString *error)
{
    if (proposal.kind == Proposal::Kind::Refused)
        return false;
    QList<TimeFrame> frames = proposal.kept;
    QList<TimeFrame> added = proposal.added;
    // isTaken reads frames by reference, so each added frame's final name counts against the ones
    // after it.
    const IsTaken isTaken = [&frames](const QString &name) { return isNameUsed(frames, name); };
    for (TimeFrame &frame : added) {
        // Two frames of one name could not be told apart where they are assigned.
        while (isTaken(frame.name)) {
            const Naming naming = namer(frame.start, frame.end, isTaken);
            frame.name = naming.name;
            frame.description = naming.description;
        }
        frames << frame;
    }
    // Ids are fetched only once all names are settled; a failed fetch returns before m_frames is
    // touched, so the list stays as it was.
    for (TimeFrame &frame : added) {
        if (frame.id < 0 && (frame.id = ids()) < 0) {
            *error = QStringLiteral("The host gave no id for the time frame %1, so it was not added.").arg(frame.name);
            return false;
        }
    }
    // The list is built from proposal.kept with the renamed and numbered added frames appended,
    // then sorted again.
    m_frames = proposal.kept + added;
    sort(m_frames);
    m_changed = true;
    return true;
}

void TimeFrameList::remove(int row)
{
    // Only frames the host already numbered are recorded for deletion; row must be a valid index.
    const int id = m_frames.takeAt(row).id;
    if (id >= 0)
        m_deletions << id;
    m_changed = true;
}

void TimeFrameList::markWritten()
{
    m_deletions.clear();
    m_changed = false;
}

bool TimeFrameList::isNameUsed(const QString &name) const
{
    return isNameUsed(m_frames, name);
}

bool TimeFrameList::isNameUsed(const QList<TimeFrame> &frames, const QString &name)
{
    const QStringView wanted = hostName(name);
    // A blank name counts as used, so accept always renames it and propose refuses it when nothing
    // overlaps.
    return name.trimmed().isEmpty() || std::any_of(frames.begin(), frames.end(), [&](const TimeFrame &frame) {
               return hostName(frame.name) == wanted;
           });
}

void TimeFrameList::sort(QList<TimeFrame> &frames)
{
    // stable_sort keeps frames with equal keys in their previous order.
    std::stable_sort(frames.begin(), frames.end(), [](const TimeFrame &left, const TimeFrame &right) {
        return keyOf(left) < keyOf(right);
    });
}
