/*
 * Lists a job's recent statements for a caller allowed to control it, each followed by the plan
 * SQLite would choose for it on the caller's own SQL connection. run finds the job through
 * JobControl and copies its status once. It then turns the heading, each statement and each plan
 * line into a one-column row, and sendRows ships them all as DATA fields. Plans come from EXPLAIN
 * QUERY PLAN, so no statement is executed, and only queries and changes are planned.
 */
#include "hostsim/workmanagement/PlanCacheProgram.h"

#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"
#include "hostsim/sql/SqlAdapter.h"
#include "hostsim/workmanagement/JobControl.h"
#include "hostsim/workmanagement/JobListing.h"

namespace {

// Wraps to the 150-character DATA width, not the 132-character print width that JobListing uses by
// default.
QStringList wrapped(const QString &text, int indent)
{
    return JobListing::wrapped(text, indent, PlanCacheProgram::LineLength);
}

// The plan of a statement as the requester's connection would run it: it is only
// planned, never run, under the requester's own confinement.
QStringList planOf(HostSession &session, const QString &statement)
{
    // Statements of any other kind get one explanatory line in place of a plan.
    if (SqlAdapter::kindOf(statement) != SqlAdapter::Kind::Query
        && SqlAdapter::kindOf(statement) != SqlAdapter::Kind::Change)
        return {QStringLiteral("    No plan: the statement uses no data.")};
    ResultTable plan;
    SqlError failure;
    // A closed connection and a failed EXPLAIN both give a single "No plan" line carrying
    // failure's text.
    if (!session.sql().isOpen()
        || !session.sql().connection().run(QStringLiteral("EXPLAIN QUERY PLAN ") + session.sql().toSqlite(statement),
                                           {}, &plan, &failure))
        return {QStringLiteral("    No plan: %1").arg(failure.text)};
    QStringList lines;
    // Column 3 of an EXPLAIN QUERY PLAN row is its detail text; each one is wrapped under a
    // four-blank indent.
    for (const QVariantList &step : plan.rows)
        lines << wrapped(step.value(3).toString(), 4);
    return lines;
}

} // namespace

void PlanCacheProgram::run(ProgramCall &call, HostSession &session)
{
    // When no job comes back, run returns without sending any rows.
    const auto job = JobControl::controlled(call, session, call.text(QStringLiteral("JOB")));
    if (!job)
        return;
    // The status is copied once, so the count in the heading always matches the statements that
    // follow it.
    const Job::Status status = job->status();
    QList<QStringList> rows;
    const auto add = [&rows](const QStringList &lines) {
        for (const QString &line : lines)
            rows << QStringList{line};
    };
    add({QStringLiteral("Plan cache of job %1: %2 statements, most recent last")
             .arg(status.qualifiedName())
             .arg(status.recentStatements.size())});
    // Example: with two statements, the heading is followed, for each statement, by a blank line,
    // "Statement n", the text indented by 2, "  Plan:" and its plan lines.
    for (int index = 0; index < status.recentStatements.size(); ++index) {
        const QString &statement = status.recentStatements.at(index);
        add({QString(), QStringLiteral("Statement %1").arg(index + 1)});
        add(wrapped(statement, 2));
        add({QStringLiteral("  Plan:")});
        add(planOf(session, statement));
    }
    CallHelpers::sendRows(call, {FieldDescription(QStringLiteral("DATA"), Wire::RemoteChar, LineLength)}, rows);
}
