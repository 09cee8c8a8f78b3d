/*
 * Keeps the assignment pages' choices in a hash keyed by time-frame id and command code, and turns
 * them into SQL text for the three policy tables. load fills the hash from one profile's rows and
 * choose changes single entries. summary, statements, unknownTemplate and profilesReplaced each
 * walk the same grid of frames by CommandCode::codes() and read it through templateFor. statements
 * and assign check the names first and give nullopt with the reason in error, otherwise deletes
 * followed, for a chosen template, by inserts.
 */
#include "resources/assignment/AssignmentTable.h"

#include "hostaccess/SqlText.h"
#include "resources/templates/CommandCode.h"
#include "resources/templates/PolicyTemplate.h"
#include "resources/templates/TemplateChecks.h"

#include <algorithm>

namespace {

const QString none = QStringLiteral("*NONE");

bool isChosen(const QString &templateName)
{
    // A choice that is empty or *NONE deletes the rows and writes nothing back.
    return !templateName.isEmpty() && templateName != none;
}

QString profileProblem(const QString &profile)
{
    return TemplateChecks::hostName(profile, {QStringLiteral("*PUBLIC")}, QStringLiteral("profile"));
}

QString templateProblem(const QString &templateName)
{
    // An empty name passes here, so a cleared choice is written as a delete rather than refused.
    if (templateName.size() <= PolicyTemplate::nameLength)
        return QString();
    return QStringLiteral("The policy name %1 is longer than 18 characters.").arg(templateName);
}

// The rows of one profile, frame and command deleted (each the host applies to them,
// whatever the case of its PROFILE and EXITTYPE) and, for a template, written again.
QStringList replaceRows(const QString &profile, int timeId, const QString &exitType, const QString &templateName)
{
    static const QStringList tables{"YKMONAUD", "YKMONRES", "YKMONSEC"};
    // UPPER(TRIM(...)) on the host side matches rows however they are cased or padded, the same
    // normalising fromList applies when reading.
    const QString condition = QStringLiteral("WHERE TIMEID = ") + QString::number(timeId)
                              + QStringLiteral(" AND UPPER(TRIM(PROFILE)) = ") + SqlText::quoted(profile)
                              + QStringLiteral(" AND UPPER(TRIM(EXITTYPE)) = ") + SqlText::quoted(exitType);
    QStringList statements;
    for (const QString &table : tables)
        statements << QStringLiteral("DELETE FROM ") + table + u' ' + condition;
    // With no template only the three deletes are returned; with one, three inserts follow, six
    // statements in all.
    if (!isChosen(templateName))
        return statements;
    for (const QString &table : tables)
        statements << QStringLiteral("INSERT INTO ") + table
                          + QStringLiteral(" (TEMPLNAME,TIMEID,PROFILE,EXITTYPE) VALUES(") + SqlText::quoted(templateName)
                          + u',' + QString::number(timeId) + u',' + SqlText::quoted(profile) + u','
                          + SqlText::quoted(exitType) + u')';
    return statements;
}

} // namespace

AssignmentTable::AssignmentTable(QList<TimeFrame> frames) : m_frames(std::move(frames))
{
}

void AssignmentTable::load(const QString &profile, const QList<Assignment> &assignments)
{
    // Reloading the loaded profile would drop the user's edits, so it is skipped; a different
    // profile clears every choice first.
    if (m_loaded && profile == m_profile)
        return;
    m_choices.clear();
    for (const TimeFrame &frame : std::as_const(m_frames)) {
        for (const QString &code : CommandCode::codes()) {
            const QString assigned = assignedTo(profile, frame.id, code, assignments);
            // Only assigned frames and commands get an entry; the others read back empty through
            // templateFor.
            if (!assigned.isEmpty())
                choose(frame.id, code, assigned);
        }
    }
    m_profile = profile;
    m_loaded = true;
}

QString AssignmentTable::assignedTo(const QString &profile, int timeId, const QString &exitType,
                                    const QList<Assignment> &assignments)
{
    const auto found = std::find_if(assignments.begin(), assignments.end(), [&](const Assignment &a) {
        // The comparison is exact, so `profile` must already be upper-cased and trimmed like the
        // rows fromList gives.
        return a.profile == profile && a.exitType == exitType && a.timeId == timeId;
    });
    return found == assignments.end() ? QString() : found->templateName;
}

QString AssignmentTable::templateFor(int timeId, const QString &exitType) const
{
    return m_choices.value(key(timeId, exitType));
}

void AssignmentTable::choose(int timeId, const QString &exitType, const QString &templateName)
{
    m_choices.insert(key(timeId, exitType), templateName);
}

SummaryLines AssignmentTable::summary() const
{
    SummaryLines lines;
    for (const TimeFrame &frame : m_frames) {
        lines << SummaryLine{QStringLiteral(" ")}
              << SummaryLine{QStringLiteral("Policies assigned for the following time period: ") + frame.name, true};
        // If nothing was added after the heading, the frame had no real choice; for example, a
        // frame holding only *NONE entries gets "None assigned.".
        const qsizetype before = lines.size();
        for (const QString &code : CommandCode::codes()) {
            const QString chosen = templateFor(frame.id, code);
            if (isChosen(chosen))
                lines << SummaryLine{CommandCode::displayName(code) + QStringLiteral(": ") + chosen};
        }
        if (lines.size() == before)
            lines << SummaryLine{QStringLiteral("None assigned.")};
    }
    return lines;
}

std::optional<QStringList> AssignmentTable::statements(const QStringList &profiles, QString *error) const
{
    QStringList statements;
    for (const QString &profile : profiles) {
        // error is set before it is tested, so it ends empty on success, and the first refused
        // profile stops everything with no statements.
        if (!(*error = profileProblem(profile)).isEmpty())
            return std::nullopt;
        for (const TimeFrame &frame : m_frames) {
            for (const QString &code : CommandCode::codes()) {
                const QString chosen = templateFor(frame.id, code);
                if (!(*error = templateProblem(chosen)).isEmpty())
                    return std::nullopt;
                // Every frame and command is written, including those without a choice, so each
                // profile's old rows are always deleted.
                statements << replaceRows(profile, frame.id, code, chosen);
            }
        }
    }
    return statements;
}

QString AssignmentTable::unknownTemplate(const Templates &templates) const
{
    for (const TimeFrame &frame : m_frames) {
        for (const QString &code : CommandCode::codes()) {
            const QString chosen = templateFor(frame.id, code);
            // A command code absent from `templates` yields an empty list, so any choice for it is
            // reported; the first failure is returned.
            if (isChosen(chosen) && !templates.value(code).contains(chosen))
                return QStringLiteral("There is no policy %1 for %2 (time period %3). Choose one of the list.")
                    .arg(chosen, CommandCode::displayName(code), frame.name);
        }
    }
    return QString();
}

QStringList AssignmentTable::profilesReplaced(const QStringList &profiles, const QList<Assignment> &current) const
{
    QStringList replaced;
    for (const QString &profile : profiles) {
        if (m_loaded && profile == m_profile)
            continue;
        for (const TimeFrame &frame : m_frames) {
            for (const QString &code : CommandCode::codes()) {
                const QString assigned = assignedTo(profile, frame.id, code, current);
                // Empty or *NONE assignments never count, and contains() keeps each profile in the
                // list once.
                if (isChosen(assigned) && assigned != templateFor(frame.id, code) && !replaced.contains(profile))
                    replaced << profile;
            }
        }
    }
    return replaced;
}

QString AssignmentTable::replaceQuestion(const QStringList &profiles)
{
    return QStringLiteral("Apply gives every profile the policies on these pages. It replaces the policies now assigned "
                          "to %1. Do you wish to continue?")
        .arg(profiles.join(QStringLiteral(", ")));
}

std::optional<QStringList> AssignmentTable::assign(const QString &profile, const QString &templateName, int timeId,
                                                   const QString &exitType, QString *error)
{
    *error = profileProblem(profile);
    // The template is checked only after the profile passes, so error holds the first problem.
    if (error->isEmpty())
        *error = templateProblem(templateName);
    if (!error->isEmpty())
        return std::nullopt;
    return replaceRows(profile, timeId, exitType, templateName);
}

QStringList AssignmentTable::refreshOrder(const QStringList &profiles)
{
    QStringList sorted = profiles;
    // std::unique drops only adjacent duplicates, so sorting must come first; for example, B, A, B
    // becomes A, B.
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}

QString AssignmentTable::key(int timeId, const QString &exitType)
{
    // For example, time id 3 with command code C gives "3/C".
    return QString::number(timeId) + u'/' + exitType;
}
