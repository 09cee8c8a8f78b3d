#pragma once

#include "resources/assignment/Assignment.h"
#include "resources/frames/TimeFrame.h"
#include "resources/templates/SummaryLine.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The assignment pages' choices: a template per time frame and command, for the
// profiles of the Who page. The table is loaded with one profile's assignments and then
// written, with the user's changes, for every profile chosen.
class AssignmentTable
{
public:
    // The frames in the order of their start.
    explicit AssignmentTable(QList<TimeFrame> frames = {});

    const QList<TimeFrame> &frames() const { return m_frames; }

    // Fills the table with the profile's assignments; nothing changes when that
    // profile is already loaded.
    void load(const QString &profile, const QList<Assignment> &assignments);
    QString loadedProfile() const { return m_profile; }

    // The template chosen for a frame and a command; empty or "*NONE" means none.
    QString templateFor(int timeId, const QString &exitType) const;
    void choose(int timeId, const QString &exitType, const QString &templateName);

    // Per frame a heading, then the command of each choice with its template, or "None
    // assigned.".
    SummaryLines summary() const;

    // For each profile, frame and command: the choice's rows deleted from the three
    // policy tables and, for a template, written again. Nothing, with the reason in
    // `error`, when a profile or template name is refused.
    std::optional<QStringList> statements(const QStringList &profiles, QString *error) const;

    // The names of the templates on the host, by command code.
    using Templates = QHash<QString, QStringList>;
    // Why a chosen template (the choosers take typed names) cannot be assigned: it is
    // not a template of its command on the host; empty when every choice is one.
    QString unknownTemplate(const Templates &templates) const;
    // The profiles other than the one loaded whose assignments (`current`) writing the
    // table for them would remove or change: the table shows only the loaded one's.
    QStringList profilesReplaced(const QStringList &profiles, const QList<Assignment> &current) const;
    // The question to ask before assignments of those profiles are replaced.
    static QString replaceQuestion(const QStringList &profiles);

    // The six statements that assign one template to one profile for a frame.
    static std::optional<QStringList> assign(const QString &profile, const QString &templateName, int timeId,
                                             const QString &exitType, QString *error);
    // The profiles to refresh, each once, in ascending order.
    static QStringList refreshOrder(const QStringList &profiles);

private:
    static QString key(int timeId, const QString &exitType);
    // The template of the profile's first assignment for the frame and command.
    static QString assignedTo(const QString &profile, int timeId, const QString &exitType,
                              const QList<Assignment> &assignments);

    QList<TimeFrame> m_frames;
    QHash<QString, QString> m_choices;
    QString m_profile;
    bool m_loaded = false;
};
