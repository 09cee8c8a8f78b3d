/*
 * Checks the command texts built by JobCommands, JobAttributeChange and QueryAttributeChange
 * without an application object, along with the job names QualifiedJob::parse accepts and how
 * RefreshInterval reads entries and warns. Data-driven slots use null QStrings and -1 for fields
 * left unset, and maybe() and flag() turn these into empty optionals. Each change is checked and
 * then turned into one command per job of twoJobs. check() is expected to give an empty result for
 * valid input, and an object with a message otherwise.
 */
#include "monitor/activeusers/JobAttributeChange.h"
#include "monitor/activeusers/JobCommands.h"
#include "monitor/activeusers/QualifiedJob.h"
#include "monitor/activeusers/QueryAttributeChange.h"
#include "monitor/activeusers/RefreshInterval.h"

#include <QtTest>

namespace {

using Kind = QueryAttributeChange::Kind;

// Both texts match the accepted server-job shape, so dereferencing the parse results is valid;
// they give each multi-job comparison two distinct jobs.
const QList<QualifiedJob> twoJobs = {
    *QualifiedJob::parse(QStringLiteral("004711/CLERK/QZDASOINIT")),
    *QualifiedJob::parse(QStringLiteral("004712/PAYROLL/R0010P")),
};

// A null QString means unset, while an empty but non-null one stays a value; the empty-wait row
// relies on this to reach the check.
std::optional<QString> maybe(const QString &text)
{
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}

// Any negative value means unset. 1 gives true and every other non-negative value gives false, so
// a row passes 0 to ask for the off setting.
std::optional<bool> flag(int value)
{
    return value < 0 ? std::nullopt : std::optional<bool>(value == 1);
}

} // namespace

// The texts of the job actions' host commands, for one job and for several, and the
// checks that keep what the user or the list gives from changing what a command does.
class tst_JobCommands : public QObject
{
    Q_OBJECT

private slots:
    void jobNamesAreReadInTheirShapes_data();
    void jobNamesAreReadInTheirShapes();
    void oneJobCommands();
    void changedJobAttributesOnly_data();
    void changedJobAttributesOnly();
    void jobAttributeValuesAreChecked_data();
    void jobAttributeValuesAreChecked();
    void queryAttributeCommands_data();
    void queryAttributeCommands();
    void queryAttributeValuesAreChecked_data();
    void queryAttributeValuesAreChecked();
    void commandKindFollowsTheJobType_data();
    void commandKindFollowsTheJobType();
    void refreshIntervalEntries_data();
    void refreshIntervalEntries();
    void refreshIntervalWarning_data();
    void refreshIntervalWarning();
};

void tst_JobCommands::jobNamesAreReadInTheirShapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Accepted names have exactly three slash-separated parts, a six-digit number, a user not
    // starting with a digit and no inner blanks, and outer blanks are trimmed. The rejected rows
    // include an eleven-character job name and a parenthesis that would close JOB( early and add
    // an OPTION keyword.
    QTest::newRow("server job") << "004711/CLERK/QZDASOINIT" << true;
    QTest::newRow("blanks around") << "  004711/CLERK/QZDASOINIT " << true;
    QTest::newRow("five-digit number") << "04711/CLERK/QZDASOINIT" << false;
    QTest::newRow("letters in number") << "00471A/CLERK/QZDASOINIT" << false;
    QTest::newRow("two parts") << "004711/CLERK" << false;
    QTest::newRow("four parts") << "004711/CLERK/QZDA/X" << false;
    QTest::newRow("user starting with digit") << "004711/1CLERK/QZDASOINIT" << false;
    QTest::newRow("name too long") << "004711/CLERK/QZDASOINITX" << false;
    QTest::newRow("parenthesis smuggled in") << "004711/CLERK/A) OPTION(*IMMED" << false;
    QTest::newRow("blank inside") << "004711/CL ERK/QZDASOINIT" << false;
}

void tst_JobCommands::jobNamesAreReadInTheirShapes()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const std::optional<QualifiedJob> job = QualifiedJob::parse(text);
    QCOMPARE(job.has_value(), valid);
    // text() gives back the trimmed input, so the outer blanks of the second row do not reach a
    // command.
    if (valid)
        QCOMPARE(job->text(), text.trimmed());
}

void tst_JobCommands::oneJobCommands()
{
    const QualifiedJob &job = twoJobs.first();
    // Each action wraps the job's text() in JOB(...). display passes its option through as given,
    // and end adds OPTION(*IMMED).
    QCOMPARE(JobCommands::display(job, QStringLiteral("*JOBLOG")),
             QStringLiteral("DSPJOB JOB(004711/CLERK/QZDASOINIT) OUTPUT(*PRINT) OPTION(*JOBLOG)"));
    QCOMPARE(JobCommands::hold(job), QStringLiteral("HLDJOB JOB(004711/CLERK/QZDASOINIT)"));
    QCOMPARE(JobCommands::release(job), QStringLiteral("RLSJOB JOB(004711/CLERK/QZDASOINIT)"));
    QCOMPARE(JobCommands::end(job), QStringLiteral("ENDJOB JOB(004711/CLERK/QZDASOINIT) OPTION(*IMMED)"));
}

void tst_JobCommands::changedJobAttributesOnly_data()
{
    QTest::addColumn<QString>("runPriority");
    QTest::addColumn<QString>("timeSlice");
    QTest::addColumn<QString>("purge");
    QTest::addColumn<QString>("defaultWait");
    QTest::addColumn<QString>("tail");
    // The tail lists only the set attributes, each followed by a space, in the order RUNPTY,
    // TIMESLICE, PURGE, DFTWAIT. " 50 " comes out as 50, and *NOMAX and *SAME pass through
    // unchanged.
    QTest::newRow("lock wait alone") << QString() << QString() << QString() << "30" << "DFTWAIT(30) ";
    QTest::newRow("all in keyword order") << " 50 " << "1500" << "*NO" << "*NOMAX"
                                          << "RUNPTY(50) TIMESLICE(1500) PURGE(*NO) DFTWAIT(*NOMAX) ";
    QTest::newRow("priority and same wait") << "20" << QString() << QString() << "*SAME" << "RUNPTY(20) DFTWAIT(*SAME) ";
}

void tst_JobCommands::changedJobAttributesOnly()
{
    QFETCH(QString, runPriority);
    QFETCH(QString, timeSlice);
    QFETCH(QString, purge);
    QFETCH(QString, defaultWait);
    QFETCH(QString, tail);
    JobAttributeChange change;
    change.runPriority = maybe(runPriority);
    change.timeSlice = maybe(timeSlice);
    change.purge = maybe(purge);
    change.defaultWait = maybe(defaultWait);
    // Every row sets at least one field, so the change is non-empty, and its values pass check()
    // before any command is built.
    QVERIFY(!change.isEmpty());
    QVERIFY(!change.check());
    QStringList commands;
    for (const QualifiedJob &job : twoJobs)
        commands << change.command(job);
    QCOMPARE(commands, (QStringList{"CHGJOB JOB(004711/CLERK/QZDASOINIT) " + tail,
                                    "CHGJOB JOB(004712/PAYROLL/R0010P) " + tail}));
}

void tst_JobCommands::jobAttributeValuesAreChecked_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    const QString priority = QStringLiteral("Run priority is invalid.");
    // Priorities 0 and 100 are refused while 20 and 50 pass in the other slot. A value carrying a
    // closing parenthesis and a second keyword is refused as a priority too.
    QTest::newRow("priority 0") << 0 << "0" << priority;
    QTest::newRow("priority 100") << 0 << "100" << priority;
    QTest::newRow("priority with command text") << 0 << "20) RUNPTY(1" << priority;
    QTest::newRow("negative time slice") << 1 << "-5" << "Time slice is invalid.";
    QTest::newRow("purge maybe") << 2 << "*MAYBE" << "Eligible for purge setting is invalid.";
    QTest::newRow("wait in words") << 3 << "forever" << "Lock wait time is invalid.";
    // An empty wait counts as set rather than unset, so it reaches the check and fails there.
    QTest::newRow("empty wait") << 3 << "" << "Lock wait time is invalid.";
}

void tst_JobCommands::jobAttributeValuesAreChecked()
{
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    JobAttributeChange change;
    // A valid priority is set first so each row's change has a value; row 0 overwrites it, and the
    // other rows pick their field by index in the order of the fields array.
    change.runPriority = QStringLiteral("20");
    std::optional<QString> *fields[] = {&change.runPriority, &change.timeSlice, &change.purge, &change.defaultWait};
    *fields[field] = value;
    const auto invalid = change.check();
    QVERIFY(invalid);
    QCOMPARE(invalid->message, message);
}

void tst_JobCommands::queryAttributeCommands_data()
{
    QTest::addColumn<QString>("timeLimit");
    QTest::addColumn<QString>("parallelism");
    QTest::addColumn<QString>("tasks");
    QTest::addColumn<int>("async");
    QTest::addColumn<int>("applyRemote");
    QTest::addColumn<int>("logSql");
    QTest::addColumn<QString>("chgqrya");
    QTest::addColumn<QString>("chgodbca");
    // Each row gives the expected tail for CHGQRYA and for CHGODBCA, and -1 leaves a switch unset.
    // Tasks only matter when the degree is *NBRTASKS, so the N/A row with *OPTIMIZE passes.
    QTest::newRow("time limit") << "60" << QString() << QString() << -1 << -1 << -1 << "QRYTIMLMT(60) "
                                << "QRYTIMLMT(60) ";
    QTest::newRow("no limit") << "*NOMAX" << QString() << QString() << -1 << -1 << -1 << "QRYTIMLMT(*NOMAX) "
                              << "QRYTIMLMT(*NOMAX) ";
    QTest::newRow("degree") << QString() << "*OPTIMIZE" << "N/A" << -1 << -1 << -1 << "DEGREE(*OPTIMIZE) "
                            << "DEGREE(*OPTIMIZE) ";
    // A task count of 1 is written as 2. CHGQRYA puts the count inside DEGREE, while CHGODBCA
    // writes a separate TASKS keyword.
    QTest::newRow("one task raised to two") << QString() << "*NBRTASKS" << "1" << -1 << -1 << -1
                                            << "DEGREE(*NBRTASKS 2) " << "DEGREE(*NBRTASKS) TASKS(2) ";
    // *NBRTASKS with *SAME tasks writes no DEGREE at all, leaving only the command name and the
    // job.
    QTest::newRow("same tasks leave the degree") << QString() << "*NBRTASKS" << "*SAME" << -1 << -1 << -1 << ""
                                                 << "";
    // 1 maps to *ANY and *YES, and 0 maps to *NONE and *NO; LOGSQL appears only in the CHGODBCA
    // text.
    QTest::newRow("switches and logging") << QString() << QString() << QString() << 1 << 0 << 1
                                          << "ASYNCJ(*ANY) APYRMT(*NO) "
                                          << "ASYNCJ(*ANY) APYRMT(*NO) LOGSQL(*YES) ";
    QTest::newRow("everything") << "5" << "*NBRTASKS" << "16" << 0 << 1 << 0
                                << "QRYTIMLMT(5) DEGREE(*NBRTASKS 16) ASYNCJ(*NONE) APYRMT(*YES) "
                                << "QRYTIMLMT(5) DEGREE(*NBRTASKS) TASKS(16) ASYNCJ(*NONE) APYRMT(*YES) LOGSQL(*NO) ";
}

void tst_JobCommands::queryAttributeCommands()
{
    QFETCH(QString, timeLimit);
    QFETCH(QString, parallelism);
    QFETCH(QString, tasks);
    QFETCH(int, async);
    QFETCH(int, applyRemote);
    QFETCH(int, logSql);
    QFETCH(QString, chgqrya);
    QFETCH(QString, chgodbca);
    QueryAttributeChange change;
    change.timeLimit = maybe(timeLimit);
    // degreeChanged follows whether a parallelism was given, so rows with a null parallelism write
    // no DEGREE.
    change.degreeChanged = !parallelism.isNull();
    change.parallelism = parallelism;
    change.tasks = tasks;
    change.asyncJobs = flag(async);
    change.applyRemote = flag(applyRemote);
    change.logSql = flag(logSql);
    QVERIFY(!change.check());
    QStringList host;
    QStringList product;
    for (const QualifiedJob &job : twoJobs) {
        // The library argument qualifies only the CHGODBCA command; CHGQRYA is written
        // unqualified.
        host << change.command(job, Kind::Chgqrya, QStringLiteral("YKPGM"));
        product << change.command(job, Kind::Chgodbca, QStringLiteral("YKPGM"));
    }
    QCOMPARE(host, (QStringList{"CHGQRYA JOB(004711/CLERK/QZDASOINIT) " + chgqrya,
                                "CHGQRYA JOB(004712/PAYROLL/R0010P) " + chgqrya}));
    QCOMPARE(product, (QStringList{"YKPGM/CHGODBCA JOB(004711/CLERK/QZDASOINIT) " + chgodbca,
                                   "YKPGM/CHGODBCA JOB(004712/PAYROLL/R0010P) " + chgodbca}));
}

void tst_JobCommands::queryAttributeValuesAreChecked_data()
{
    QTest::addColumn<QString>("timeLimit");
    QTest::addColumn<QString>("parallelism");
    QTest::addColumn<QString>("tasks");
    QTest::addColumn<QString>("message");
    const QString limit = QStringLiteral("Query limit is invalid.");
    // A limit must be a whole number above zero with nothing after it. 0, words, a trailing letter
    // and added keyword text are all refused.
    QTest::newRow("limit 0") << "0" << QString() << QString() << limit;
    QTest::newRow("limit in words") << "abc" << QString() << QString() << limit;
    QTest::newRow("limit with letters after") << "5x" << QString() << QString() << limit;
    QTest::newRow("limit with command text") << "5) DEGREE(*MAX" << QString() << QString() << limit;
    QTest::newRow("unknown degree") << QString() << "*LOTS" << QString()
                                    << "Parallel processing setting is invalid.";
    // Tasks for *NBRTASKS must be a number. 10000 is too many, while 16 passes in the command
    // rows.
    QTest::newRow("tasks not a number") << QString() << "*NBRTASKS" << "N/A" << "Task setting is invalid.";
    QTest::newRow("too many tasks") << QString() << "*NBRTASKS" << "10000" << "Task setting is invalid.";
}

void tst_JobCommands::queryAttributeValuesAreChecked()
{
    QFETCH(QString, timeLimit);
    QFETCH(QString, parallelism);
    QFETCH(QString, tasks);
    QFETCH(QString, message);
    QueryAttributeChange change;
    change.timeLimit = maybe(timeLimit);
    change.degreeChanged = !parallelism.isNull();
    change.parallelism = parallelism;
    change.tasks = tasks;
    const auto invalid = change.check();
    QVERIFY(invalid);
    QCOMPARE(invalid->message, message);
}

void tst_JobCommands::commandKindFollowsTheJobType_data()
{
    QTest::addColumn<QString>("jobType");
    QTest::addColumn<bool>("product");
    // Only the Server and ODBC types select CHGODBCA. Batch, system and an empty type select the
    // other kind.
    QTest::newRow("session of the database server") << "Server" << true;
    QTest::newRow("odbc") << "ODBC" << true;
    QTest::newRow("batch") << "Batch" << false;
    QTest::newRow("scheduled batch") << "Batch - scheduled" << false;
    QTest::newRow("system") << "System" << false;
    QTest::newRow("unknown") << "" << false;
}

void tst_JobCommands::commandKindFollowsTheJobType()
{
    QFETCH(QString, jobType);
    QFETCH(bool, product);
    QCOMPARE(QueryAttributeChange::kindFor(jobType) == Kind::Chgodbca, product);
}

void tst_JobCommands::refreshIntervalEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("milliseconds"); // -1: refused
    QTest::newRow("manual") << "0" << 0;
    QTest::newRow("fifteen seconds") << " 15 " << 15000;
    // An entry is read as trimmed seconds and multiplied by 1000. 2147483 gives 2147483000, which
    // fits a qint32, while 2147484 would give 2147484000, past 2147483647, and is refused. 0 is
    // manual refresh.
    QTest::newRow("largest") << "2147483" << 2147483000;
    QTest::newRow("overflows") << "2147484" << -1;
    QTest::newRow("negative") << "-1" << -1;
    QTest::newRow("not a number") << "ten" << -1;
    QTest::newRow("empty") << "" << -1;
}

void tst_JobCommands::refreshIntervalEntries()
{
    QFETCH(QString, entry);
    QFETCH(int, milliseconds);
    const std::optional<qint32> period = RefreshInterval::milliseconds(entry);
    QCOMPARE(period.value_or(-1), milliseconds);
}

void tst_JobCommands::refreshIntervalWarning_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("recommended"); // 0: no warning
    // With 7400 as the second argument, 5 seconds gets 17 recommended and 7 gets no warning; 0,
    // the manual setting, never warns.
    QTest::newRow("shorter than the longest refresh") << 5 << 17;
    QTest::newRow("as long as the longest refresh") << 7 << 0;
    QTest::newRow("manual never warns") << 0 << 0;
}

void tst_JobCommands::refreshIntervalWarning()
{
    QFETCH(int, seconds);
    QFETCH(int, recommended);
    // An absent recommendation reads as 0, which matches the no-warning value in the data column.
    QCOMPARE(RefreshInterval::recommendation(seconds, 7400).value_or(0), qint64(recommended));
}

// The slots use no window or event loop, so no application object is created.
QTEST_APPLESS_MAIN(tst_JobCommands)
#include "tst_JobCommands.moc"
