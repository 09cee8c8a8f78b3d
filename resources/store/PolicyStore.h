#pragma once

#include "resources/assignment/Assignment.h"
#include "resources/assignment/AssignmentTable.h"
#include "resources/editor/EditorModel.h"
#include "resources/frames/TimeFrame.h"
#include "resources/templates/PolicyTemplate.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TBsComm;

// The resources program's policies on the host, without widgets: the template lists,
// the profiles and the named time frames as last read, and every change the navigator
// makes (templates written and deleted, assignments made and removed). Each host call
// waits behind the input filter. A call that gives false has shown the user why (the
// host's message, the statement that failed, or the refusal) and left the host's rows
// as they were; what the store holds is then as it was, or read afresh.
class PolicyStore
{
public:
    // Gives the connection at the moment of each call; none when no system is connected.
    using Connection = std::function<TBsComm *()>;

    // At most this many named frames take part in the assignment; YKTIME may hold more.
    static constexpr int assignableFrames = 12;

    explicit PolicyStore(Connection connection);

    // The connection at this moment; none when no system is connected.
    TBsComm *connection() const { return m_connection(); }

    // Forgets the lists and frames read: after a change of connection they are read
    // again, and what cannot be read then is no longer the other connection's.
    void forget();

    // Reads the four policy lists; false (the lists kept) when the host gave no rows.
    bool readLists();
    // Reads every named frame in the order of their start; false (the frames kept) when
    // the host gave no rows.
    bool readFrames();
    bool framesRead() const { return m_framesRead; }
    // "*PUBLIC" and each profile of the host; only "*PUBLIC" when the host gave none.
    QList<EditorModel::ProfileNode> readProfiles() const;

    const PolicyLists &lists() const { return m_lists; }
    // Every frame read: the frames assignments name, and may be removed from.
    const QList<TimeFrame> &frames() const { return m_frames; }
    // The first frames by start: those the assignment pages and a drop offer.
    QList<TimeFrame> assignable() const { return m_frames.mid(0, assignableFrames); }
    QList<Assignment> assignments() const;
    // The templates of each command on the host, in the permission list's order.
    AssignmentTable::Templates templates() const;

    // Writes the policy (see PolicyWriter::write), then reads the lists again.
    bool writeTemplate(const PolicyTemplate &policy, bool update, const QStringList &existingCommands);
    // Asks, then deletes the template of that command and its assignments, then reads
    // the lists again.
    bool deleteTemplate(const QString &name, const QString &exitType);
    // Removes one assignment (one whose frame is gone is left, with a message), then
    // reads the lists again.
    bool removeAssignment(const Assignment &assignment);
    // Assigns the template to the profile for the frame, reads the lists again and has
    // the host reload the profile's policies.
    bool assign(const QString &profile, const QString &templateName, int timeId, const QString &command);
    // Writes the table's choices for each profile: the lists are read first, since the
    // host's templates and assignments as they are now decide what may be written; a
    // chosen template the host does not have is refused, and replacing the assignments
    // of profiles other than the one loaded is asked first. Then the lists are read
    // again and the host reloads each profile's policies.
    bool applyTable(const AssignmentTable &table, const QStringList &profiles);
    // Has the host reload every policy of each profile ("*ALL" for all profiles).
    void reloadPolicies(const QStringList &profiles) const;

private:
    // Runs the statements as one unit of work; on failure shows `head` with the reason.
    bool runUnit(const QStringList &statements, const QString &head) const;
    QList<int> frameIds() const;

    Connection m_connection;
    PolicyLists m_lists;
    QList<TimeFrame> m_frames;
    bool m_framesRead = false;
};
