/*
 * Builds the read-only summary of a policy template as heading and plain lines for a rich text
 * box. lines() always emits the permission section and stops there when use is disallowed.
 * Otherwise it adds the resource defaults, then threshold actions only for RUNQRY and OPNQRYF,
 * then tracking. Each helper appends to the same list in order, and sections are set apart by a
 * line holding a single blank.
 */
#include "resources/templates/TemplateSummary.h"

#include "resources/templates/CommandCode.h"
#include "resources/templates/PolicyTemplate.h"

#include <algorithm>

namespace {

const QString none = QStringLiteral("*NONE");

void heading(SummaryLines &lines, const QString &text)
{
    lines << SummaryLine{text, true};
}

void line(SummaryLines &lines, const QString &text)
{
    lines << SummaryLine{text};
}

void permission(SummaryLines &lines, const PolicyTemplate &policy)
{
    const QString command = CommandCode::displayName(policy.exitType);
    heading(lines, QStringLiteral("Permission to use command/interface:"));
    // For disallowed use lines() returns right after this section, so no other part is shown.
    line(lines, policy.allowAccess ? QStringLiteral("Allow use of ") + command + QStringLiteral(" at all times.")
                                   : QStringLiteral("Disallow use of ") + command + u'.');
}

void resourceDefaults(SummaryLines &lines, const PolicyTemplate &policy)
{
    const ResourceDefaults &d = policy.defaults;
    line(lines, QStringLiteral(" "));
    heading(lines, QStringLiteral("Defaults for command/interface use:"));
    line(lines, QStringLiteral("  Job priority: ") + d.jobPriority);
    line(lines, QStringLiteral("  Timeslice end pool: ") + d.timeSliceEndPool);
    line(lines, QStringLiteral("  Timeslice: ") + d.timeSlice);
    line(lines, QStringLiteral("  Query limit: ") + d.queryLimit);
    line(lines, QStringLiteral("  Parallelism setting: ") + d.parallel);
    line(lines, QStringLiteral("  Parallel processing degree: ") + d.tasks);
    line(lines, d.async ? QStringLiteral("  Allow use of asynchronous jobs.")
                        : QStringLiteral("  Do not allow use of asynchronous jobs."));
    if (policy.jobType == QLatin1String(" "))
        line(lines, QStringLiteral("  Apply policy to all jobs."));
    else if (policy.jobType == QLatin1String("B"))
        line(lines, QStringLiteral("  Apply policy to batch jobs only."));
    else if (policy.jobType == QLatin1String("I"))
        line(lines, QStringLiteral("  Apply policy to interactive jobs only."));
    line(lines, QStringLiteral("  QAQQINI query options library: ") + d.qaqqiniLibrary);
}

// The lines that narrow an action to a kind of job and a CPU use; `indent` and the
// wording differ by action.
void scope(SummaryLines &lines, const ActionScope &scope, const QString &indent, const QString &only,
           const QString &cpuOnly)
{
    if (scope.jobTypes == QLatin1String("I"))
        line(lines, indent + only + QStringLiteral(" interactive jobs."));
    else if (scope.jobTypes == QLatin1String("B"))
        line(lines, indent + only + QStringLiteral(" batch jobs."));
    // CPU is skipped when it is *NONE or a single blank; any other text is shown as a percentage,
    // so 80 gives "80% CPU utilization or higher."
    if (scope.cpu != none && scope.cpu != QLatin1String(" "))
        line(lines, indent + cpuOnly + scope.cpu + QStringLiteral("% CPU utilization or higher."));
}

void actions(SummaryLines &lines, const ActionSlot &slot)
{
    // Lines come in the same L, M, J, Q, C, E order in which actionRows writes the rows.
    if (slot.log)
        line(lines, QStringLiteral("  Log threshold exceeded."));
    if (slot.message)
        line(lines, QStringLiteral("  Send message to ") + slot.queueLibrary + u'/' + slot.queueName
                        + QStringLiteral(" message queue."));
    if (slot.changeJob) {
        line(lines, QStringLiteral("  Change job to run with:"));
        line(lines, QStringLiteral("       Priority ") + slot.priority);
        line(lines, QStringLiteral("       Timeslice of ") + slot.timeSlice);
        line(lines, QStringLiteral("       Timeslice end pool of ") + slot.timeSliceEndPool);
        // The job action indents its scope by four blanks, while the query and cancel actions use
        // two.
        scope(lines, slot.jobScope, QStringLiteral("    "), QStringLiteral("Only change"),
              QStringLiteral("Only change jobs if the system is running at "));
    }
    if (slot.changeQuery) {
        line(lines, QStringLiteral("  Change job to run with these query attributes:"));
        line(lines, QStringLiteral("     Parallelism ") + slot.parallelism);
        line(lines, QStringLiteral("     Number of tasks ") + slot.degree);
        line(lines, QStringLiteral("     Use asynchronous jobs: ") + (slot.async ? QStringLiteral("Yes") : QStringLiteral("No")));
        scope(lines, slot.queryScope, QStringLiteral("  "), QStringLiteral("Only change"),
              QStringLiteral("Only change query attributes if the system is running at "));
    }
    if (slot.calls())
        line(lines, QStringLiteral("  Call program ") + slot.programLibrary + u'/' + slot.programName + u'.');
    if (slot.cancel) {
        line(lines, QStringLiteral("  Cancel the request if the query exceeds the estimated time."));
        scope(lines, slot.cancelScope, QStringLiteral("  "), QStringLiteral("Only cancel request for"),
              QStringLiteral("Only cancel request if the system is running at "));
        line(lines, slot.warn ? QStringLiteral("  Warn the user the request will be cancelled.")
                              : QStringLiteral("  Do not tell user the request will be cancelled."));
    }
    // A count() of zero adds a placeholder line so that an empty threshold still shows something
    // under its heading.
    if (slot.count() == 0)
        line(lines, QStringLiteral("  No actions define for this threshold."));
}

void resourceControls(SummaryLines &lines, const PolicyTemplate &policy)
{
    // The validation runs here only for its labels. Thresholds are skipped by their own *NOMAX
    // test, not by the validation's pages.
    const Thresholds::Outcome thresholds = Thresholds::validate(policy.thresholds);
    line(lines, QStringLiteral(" "));
    heading(lines, QStringLiteral("Threshold definitions and actions:"));
    for (int i = 0; i < 4; ++i) {
        if (Thresholds::isNoMax(policy.thresholds[i]))
            continue;
        const QString label = thresholds.labels[i];
        // An empty label is left out, so a box of 30 reads "Queries from 30 seconds."
        line(lines, QStringLiteral("Queries from ") + policy.thresholds[i] + (label.isEmpty() ? QString() : u' ' + label)
                        + QStringLiteral(" seconds."));
        actions(lines, policy.actions[i]);
        line(lines, QStringLiteral(" "));
    }
}

void tracking(SummaryLines &lines, const Tracking &k)
{
    // The eight texts follow the order of Tracking::logged, AUDT1 through AUDFAIL.
    static const char *const logged[] = {
        "     Threshold one actions taken.", "     Threshold two actions taken.",
        "     Threshold three actions taken.", "     Threshold four actions taken.",
        "     Job settings saved.", "     Job settings restored.",
        "     Default resource settings used.", "     Failed actions.",
    };
    line(lines, QStringLiteral(" "));
    heading(lines, QStringLiteral("Tracking options:"));
    // Counting from after the heading lets the code show a single "no tracking" line when no
    // option adds one.
    const qsizetype before = lines.size();
    if (k.logStatements)
        line(lines, QStringLiteral("  Track individual commands and SQL statements."));
    if (k.trackUse)
        line(lines, QStringLiteral("  Track use of command or interface."));
    // *SAME is the default accounting code and is not shown.
    if (k.accountingCode != QLatin1String("*SAME"))
        line(lines, QStringLiteral("  Use the following accounting code: ") + k.accountingCode);
    if (k.debug)
        line(lines, QStringLiteral("  Include SQL and query information in the joblog."));
    if (k.joblog) {
        line(lines, QStringLiteral("  Ensure a joblog is created."));
        // The output queue line appears only with a joblog and a queue other than *USRPRF.
        if (k.outputQueue != QLatin1String("*USRPRF"))
            line(lines, QStringLiteral("  Send the joblog to the ") + k.outputQueueLibrary + u'/' + k.outputQueue
                            + QStringLiteral(" output queue."));
    }
    // The header line and its list appear only when at least one logged flag is on.
    if (std::find(k.logged.begin(), k.logged.end(), true) != k.logged.end()) {
        line(lines, QStringLiteral("  Log the following actions taken by ardova/RESOURCES:"));
        for (int i = 0; i < 8; ++i) {
            if (k.logged[i])
                line(lines, QLatin1String(logged[i]));
        }
    }
    if (lines.size() == before)
        line(lines, QStringLiteral("  No tracking options defined."));
}

} // namespace

SummaryLines TemplateSummary::lines(const PolicyTemplate &policy)
{
    SummaryLines lines;
    permission(lines, policy);
    if (!policy.allowAccess)
        return lines;
    resourceDefaults(lines, policy);
    // Access was tested above, so only the command decides here, which matches
    // PolicyTemplate::hasResourceControls. Defaults and tracking are shown for every allowed
    // command.
    if (CommandCode::hasResourceControls(policy.exitType))
        resourceControls(lines, policy);
    tracking(lines, policy.tracking);
    return lines;
}
