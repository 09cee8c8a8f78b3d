/*
 * Checks that TemplateSummary::lines turns a PolicyTemplate into the Summary page's lines, each a
 * text with a heading flag. The helper text flattens those lines into one string with "# " before
 * headings, so the expected page can be written as plain text. Sections are separated by lines
 * holding a single space. The data-driven case changes one setting of a default RUNQRY template
 * and compares the whole page; the other case cuts the threshold section out of the full sample's
 * summary.
 */
#include "resources/templates/TemplateSummary.h"
#include "tests/resources/fixtures/SampleTemplate.h"

#include <QtTest>

#include <functional>

namespace {

// The lines one a line, headings marked with "# ".
QString text(const SummaryLines &lines)
{
    // Joined with newlines and no final newline, so an expected string ends without one and blank
    // separator lines show as " ".
    QStringList texts;
    for (const SummaryLine &line : lines)
        texts << (line.heading ? "# " : "") + line.text;
    return texts.join('\n');
}

const QString permission = "# Permission to use command/interface:\n"
                           "Allow use of Run Query (RUNQRY) at all times.\n";

// Starts with the " \n" separator line; these are the lines produced for a default template.
const QString defaults = " \n"
                         "# Defaults for command/interface use:\n"
                         "  Job priority: *SAME\n"
                         "  Timeslice end pool: *SAME\n"
                         "  Timeslice: *SAME\n"
                         "  Query limit: *SYSVAL\n"
                         "  Parallelism setting: *SYSVAL\n"
                         "  Parallel processing degree: 2\n"
                         "  Do not allow use of asynchronous jobs.\n"
                         "  Apply policy to all jobs.\n"
                         "  QAQQINI query options library: QUSRSYS\n";

// A default template logs only threshold three and four actions and failed actions; this is the
// page's last section, hence no trailing newline.
const QString defaultTracking = " \n"
                                "# Tracking options:\n"
                                "  Log the following actions taken by ardova/RESOURCES:\n"
                                "     Threshold three actions taken.\n"
                                "     Threshold four actions taken.\n"
                                "     Failed actions.";

// A default template with only the command set; every row of sections starts from it.
PolicyTemplate runQuery()
{
    PolicyTemplate t;
    t.exitType = "RUNQRY";
    return t;
}

} // namespace

// The Summary page's text of a policy, line by line with its headings.
class tst_TemplateSummary : public QObject
{
    Q_OBJECT

private slots:
    void sections_data();
    void sections();
    void everyActionWithItsScope();
};

void tst_TemplateSummary::sections_data()
{
    QTest::addColumn<std::function<void(PolicyTemplate &)>>("change");
    QTest::addColumn<QString>("expected");

    using Change = std::function<void(PolicyTemplate &)>;
    // Default thresholds 20, 60, 300 and *NOMAX give three ranges; each ends one below the next
    // threshold (60 - 1 = 59), and the last used one reads "and higher".
    QTest::newRow("page defaults") << Change([](PolicyTemplate &) {})
                                   << permission + defaults
                                          + " \n# Threshold definitions and actions:\n"
                                            "Queries from 20 to 59 seconds.\n"
                                            "  No actions define for this threshold.\n \n"
                                            "Queries from 60 to 299 seconds.\n"
                                            "  No actions define for this threshold.\n \n"
                                            "Queries from 300 and higher seconds.\n"
                                            "  No actions define for this threshold.\n \n"
                                          + defaultTracking;
    // Refused access drops every later section, and the permission line loses "at all times".
    QTest::newRow("disallowed shows only the permission")
        << Change([](PolicyTemplate &t) { t.allowAccess = false; })
        << "# Permission to use command/interface:\nDisallow use of Run Query (RUNQRY).";
    // The expected page has no threshold section at all; the other sections are unchanged apart
    // from the command name.
    QTest::newRow("start SQL has no thresholds")
        << Change([](PolicyTemplate &t) { t.exitType = "STRSQL"; })
        << QString(permission + defaults + defaultTracking).replace("Run Query (RUNQRY)", "Start SQL (STRSQL)");
    QTest::newRow("no tracking")
        << Change([](PolicyTemplate &t) {
               // This command's page also has no threshold section, and its display name differs
               // from its code.
               t.exitType = "IBMCA";
               // An empty logged list replaces the log lines with a single "No tracking options
               // defined." line.
               t.tracking.logged = {};
           })
        << QString(permission + defaults).replace("Run Query (RUNQRY)", "SQL Statements (ODBC/JDBC)")
               + " \n# Tracking options:\n  No tracking options defined.";
    QTest::newRow("every tracking option")
        << Change([](PolicyTemplate &t) {
               t.exitType = "RUNSQLSTM";
               t.allowAccess = true;
               t.jobType = "I";
               t.defaults.async = true;
               // Positional initialisation that follows the tracking type's member order; all
               // eight logged flags are set, giving the eight log lines below.
               t.tracking = {true, true, "ACCT1", true, true, "QGPL", "PRT01", {true, true, true, true, true, true, true, true}};
           })
        << QString(permission + defaults)
                   .replace("Run Query (RUNQRY)", "Run SQL Statement (RUNSQLSTM)")
                   .replace("  Do not allow use of asynchronous jobs.\n  Apply policy to all jobs.",
                            "  Allow use of asynchronous jobs.\n  Apply policy to interactive jobs only.")
               + " \n# Tracking options:\n"
                 "  Track individual commands and SQL statements.\n"
                 "  Track use of command or interface.\n"
                 "  Use the following accounting code: ACCT1\n"
                 "  Include SQL and query information in the joblog.\n"
                 "  Ensure a joblog is created.\n"
                 "  Send the joblog to the QGPL/PRT01 output queue.\n"
                 "  Log the following actions taken by ardova/RESOURCES:\n"
                 "     Threshold one actions taken.\n"
                 "     Threshold two actions taken.\n"
                 "     Threshold three actions taken.\n"
                 "     Threshold four actions taken.\n"
                 "     Job settings saved.\n"
                 "     Job settings restored.\n"
                 "     Default resource settings used.\n"
                 "     Failed actions.";
}

void tst_TemplateSummary::sections()
{
    QFETCH(std::function<void(PolicyTemplate &)>, change);
    PolicyTemplate t = runQuery();
    change(t);
    QFETCH(QString, expected);
    // The whole page is compared, so section order, blank separators and headings all count.
    QCOMPARE(text(TemplateSummary::lines(t)), expected);
}

void tst_TemplateSummary::everyActionWithItsScope()
{
    // The sample's thresholds are 30 and 120, so its two ranges are 30 to 119 and 120 and higher.
    const SummaryLines lines = TemplateSummary::lines(SampleTemplate::everyAction());
    const QString all = text(lines);
    // The slice runs from the heading up to the separator before tracking, so it ends with the
    // last threshold's " \n".
    const qsizetype start = all.indexOf("# Threshold definitions and actions:");
    const qsizetype end = all.indexOf(" \n# Tracking options:");
    QCOMPARE(all.mid(start, end - start),
             "# Threshold definitions and actions:\n"
             "Queries from 30 to 119 seconds.\n"
             "  Log threshold exceeded.\n"
             "  Send message to QGPL/OPSQ message queue.\n"
             "  Change job to run with:\n"
             "       Priority 50\n"
             "       Timeslice of 500\n"
             "       Timeslice end pool of *NONE\n"
             "    Only change batch jobs.\n"
             "    Only change jobs if the system is running at 50% CPU utilization or higher.\n"
             "  Change job to run with these query attributes:\n"
             "     Parallelism *MAX\n"
             "     Number of tasks 8\n"
             "     Use asynchronous jobs: Yes\n"
             "  Only change interactive jobs.\n"
             "  Call program MYLIB/MYPGM.\n"
             "  Cancel the request if the query exceeds the estimated time.\n"
             "  Only cancel request if the system is running at 90% CPU utilization or higher.\n"
             "  Warn the user the request will be cancelled.\n"
             " \n"
             "Queries from 120 and higher seconds.\n"
             "  Log threshold exceeded.\n"
             "  Send message to QSYS/QSYSOPR message queue.\n"
             "  Change job to run with:\n"
             "       Priority *SAME\n"
             "       Timeslice of *SAME\n"
             "       Timeslice end pool of *SAME\n"
             "  Change job to run with these query attributes:\n"
             "     Parallelism *SYSVAL\n"
             "     Number of tasks 2\n"
             "     Use asynchronous jobs: No\n"
             "  Call program LIBA/PGMB.\n"
             "  Cancel the request if the query exceeds the estimated time.\n"
             "  Do not tell user the request will be cancelled.\n"
             " \n");
    // The heading is a single line no matter how many thresholds are listed.
    QCOMPARE(lines.count(SummaryLine{"Threshold definitions and actions:", true}), 1);
}

QTEST_APPLESS_MAIN(tst_TemplateSummary)
#include "tst_TemplateSummary.moc"
