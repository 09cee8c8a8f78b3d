#pragma once

#include "resources/frames/TimeFrame.h"

#include <QList>
#include <QString>

#include <functional>

// The named time frames as the frame editor keeps them: frames never overlap anywhere
// in the day, also across midnight. A new frame that overlaps others replaces, splits
// or shortens them once the user has confirmed a summary of the changes; a frame it
// covers hands it its id, so that its assignments hold for the new frame. Deleted
// frames are noted, so that their assignments go with them.
class TimeFrameList
{
public:
    // A new id from the host id generator; -1 when none came (the failure was shown).
    using IdSource = std::function<int()>;
    // The name and description of a piece the user must name, from start to end;
    // `isTaken` tells the names that cannot be given (the namer is asked again when it
    // gives one all the same).
    struct Naming
    {
        QString name;
        QString description;
    };
    using IsTaken = std::function<bool(const QString &name)>;
    using Namer = std::function<Naming(const QTime &start, const QTime &end, const IsTaken &isTaken)>;

    // What adding or updating a frame would do, worked out before anything changes.
    struct Proposal
    {
        enum class Kind {
            Refused, // text says why; nothing may change
            Confirm, // text lists the changes for the user to confirm
            Ready    // nothing to confirm
        };
        Kind kind = Kind::Refused;
        QString text;
        QList<TimeFrame> kept;  // the frames there were, as they will be
        QList<TimeFrame> added; // the new frame, then the piece after a split
    };

    // `unread`: the ids of the frames of YKTIME whose rows could not be read; the list
    // leaves them on the host as they are.
    explicit TimeFrameList(QList<TimeFrame> frames = {}, QList<int> unread = {});

    // Sorted by start, then end.
    const QList<TimeFrame> &frames() const { return m_frames; }
    int count() const { return int(m_frames.size()); }

    Proposal proposeAdd(const TimeFrame &frame) const;
    // Frame `row` moved to the frame's times and texts; it keeps its id.
    Proposal proposeUpdate(int row, const TimeFrame &frame) const;
    // Names the added frames whose name is taken (through `namer`), gives new ones an id,
    // and takes the proposal. False, with nothing changed, when no id came.
    bool accept(const Proposal &proposal, const IdSource &ids, const Namer &namer, QString *error);

    void remove(int row);
    // The ids of the frames deleted since the list was read or last written.
    const QList<int> &deletions() const { return m_deletions; }
    const QList<int> &unread() const { return m_unread; }
    // Whether the list differs from what was read or last written.
    bool changed() const { return m_changed; }
    void markWritten();

    bool isNameUsed(const QString &name) const;

private:
    Proposal propose(QList<TimeFrame> frames, TimeFrame incoming) const;
    static bool isNameUsed(const QList<TimeFrame> &frames, const QString &name);
    static void sort(QList<TimeFrame> &frames);

    QList<TimeFrame> m_frames;
    QList<int> m_deletions;
    QList<int> m_unread;
    bool m_changed = false;
};
