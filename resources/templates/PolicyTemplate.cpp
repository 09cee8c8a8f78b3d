/*
 * Turns a PolicyTemplate into the SQL INSERTs that store it on the host, and reads one back from
 * the host's lists. toStatements first runs Thresholds::validate and then problemOf, which gathers
 * the checks of every page and returns the first non-empty reason. Only when there is none does it
 * build one YKTEMPLSEC row and one YKTEMPLRES row, then YKTEMPLACT rows for each threshold page
 * the validation marks, then one YKTEMPLAUD row. The first three tables share a quoted head of
 * name, description, command code and take-actions flag. fromRows works the other way: it starts
 * from a base template and filters each list's rows by name and command, with later rows
 * overwriting earlier ones, while readResources routes each action row to the threshold slot whose
 * stored value matches its THRESHOLD.
 */
#include "resources/templates/PolicyTemplate.h"

#include "hostaccess/SqlText.h"
#include "resources/templates/CommandCode.h"
#include "resources/templates/TemplateChecks.h"

namespace {

// These special values are both compared against and written into SQL; `one` and `zero` are also
// the host's texts for true and false flags.
const QString same = QStringLiteral("*SAME");
const QString none = QStringLiteral("*NONE");
const QString one = QStringLiteral("1");
const QString zero = QStringLiteral("0");

// Upper bounds for specialOrNumber. Priority and time slice use 1 as their lower bound, the query
// limit 0 and the task count 2.
constexpr qint64 highestPriority = 99;
constexpr qint64 longestTimeSlice = 9999999;
constexpr qint64 longestQueryLimit = 2147352578;
constexpr qint64 mostTasks = 32767;

// Short alias that keeps the long INSERT expressions readable; text values go through
// SqlText::quoted before being joined into SQL.
QString q(const QString &text)
{
    return SqlText::quoted(text);
}

// Booleans are stored as unquoted 1 or 0, the same texts the readers compare against `one` and
// `zero`.
QString flag(bool on)
{
    return on ? one : zero;
}

// Stored as *ANY when asynchronous jobs are allowed and *NONE when not; the readers treat anything
// other than *NONE as allowed.
QString async(bool on)
{
    return on ? QStringLiteral("*ANY") : none;
}

// The page's *NONE for CPU use is written as 0 because ACTIONCPU goes into SQL unquoted; scopeOf
// turns 0 back into *NONE on read.
QString cpuNumber(const QString &cpu)
{
    return cpu == none ? zero : cpu;
}

// The first reason the template may not be written, in the order of its pages.
QString problemOf(const PolicyTemplate &t, const Thresholds::Outcome &thresholds)
{
    using namespace TemplateChecks;
    // Each early return stops at the first failure. Past this check the name has a non-blank
    // character, so front() below always has a character to read.
    if (t.name.trimmed().isEmpty())
        return QStringLiteral("Enter a name for the policy.");
    // The host's lists come back trimmed: such a name would read back as another's.
    if (t.name.front().isSpace())
        return QStringLiteral("A policy name cannot begin with a blank.");
    // Length counts QString code units. The messages' 18 and 256 are literal texts and have to
    // follow nameLength and descriptionLength if those change.
    if (t.name.size() > PolicyTemplate::nameLength)
        return QStringLiteral("A policy name has at most 18 characters.");
    if (t.description.size() > PolicyTemplate::descriptionLength)
        return QStringLiteral("A policy description has at most 256 characters.");
    // Only the five table codes pass, so the "Reports" code that displayName knows cannot be
    // stored as a template.
    if (!CommandCode::codes().contains(t.exitType))
        return QStringLiteral("Choose the command or interface of the policy under Policies.");
    // Every check here is evaluated, even after an earlier one fails, and the loop at the end
    // reports only the first non-empty message. The order therefore decides which reason the user
    // sees, and thresholds.problem comes after the defaults, as the pages do.
    QStringList problems{
        special(t.jobType, {" ", "B", "I"}, QStringLiteral("job type")),
        specialOrNumber(t.defaults.jobPriority, {same}, 1, highestPriority, QStringLiteral("job priority")),
        special(t.defaults.timeSliceEndPool, timeSliceEndPools(), QStringLiteral("time slice end pool")),
        specialOrNumber(t.defaults.timeSlice, {same}, 1, longestTimeSlice, QStringLiteral("time slice")),
        specialOrNumber(t.defaults.queryLimit, {"*SYSVAL", "*NOMAX"}, 0, longestQueryLimit,
                        QStringLiteral("query time limit")),
        special(t.defaults.parallel, parallelism(), QStringLiteral("parallelism setting")),
        specialOrNumber(t.defaults.tasks, {}, 2, mostTasks, QStringLiteral("parallel processing degree")),
        library(t.defaults.qaqqiniLibrary, QStringLiteral("QAQQINI library")),
        thresholds.problem,
    };
    // Only pages the threshold validation enables are checked. This mirrors toStatements, which
    // writes action rows only for those pages, so leftover values on a disabled page cannot block
    // saving.
    for (int i = 0; i < 4; ++i) {
        if (!thresholds.pages[i])
            continue;
        const ActionSlot &slot = t.actions[i];
        // A scope is checked only when its action is on. CPU accepts *NONE or 0 to 100, and job
        // types must be A, B or I.
        const auto scope = [&](bool on, const ActionScope &s) {
            if (on)
                problems << specialOrNumber(s.cpu, {none}, 0, 100, QStringLiteral("CPU percentage"))
                         << special(s.jobTypes, {"A", "B", "I"}, QStringLiteral("job types choice"));
        };
        if (slot.message)
            problems << library(slot.queueLibrary, QStringLiteral("message queue library"))
                     << hostName(slot.queueName, {}, QStringLiteral("message queue"));
        if (slot.changeJob)
            problems << specialOrNumber(slot.priority, {same}, 1, highestPriority, QStringLiteral("job priority"))
                     << specialOrNumber(slot.timeSlice, {same}, 1, longestTimeSlice, QStringLiteral("time slice"))
                     << special(slot.timeSliceEndPool, timeSliceEndPools(), QStringLiteral("time slice end pool"));
        scope(slot.changeJob, slot.jobScope);
        if (slot.changeQuery)
            problems << special(slot.parallelism, parallelism(), QStringLiteral("parallelism setting"))
                     << specialOrNumber(slot.degree, {}, 2, mostTasks, QStringLiteral("parallel processing degree"));
        scope(slot.changeQuery, slot.queryScope);
        // calls() decides both whether the program is checked here and whether actionRows writes a
        // C row, so the check and the write stay in step.
        if (slot.calls())
            problems << library(slot.programLibrary, QStringLiteral("program library"))
                     << hostName(slot.programName, {}, QStringLiteral("program"));
        scope(slot.cancel, slot.cancelScope);
    }
    // Tracking is checked for every command because trackingInsert always writes its row; the
    // output queue also accepts *USRPRF.
    problems << library(t.tracking.outputQueueLibrary, QStringLiteral("output queue library"))
             << hostName(t.tracking.outputQueue, {"*USRPRF"}, QStringLiteral("output queue"));
    for (const QString &problem : std::as_const(problems)) {
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}

// YKTEMPLSEC takes the shared head, the access flag, the job type and a PROXYUSER that is always
// written as *NONE.
QString permissionInsert(const PolicyTemplate &t, const QString &head)
{
    return QStringLiteral("INSERT INTO YKTEMPLSEC (TEMPLNAME,TEMPLDESC,EXITTYPE,TAKEACT,ALWACCESS,PROXYUSER,JOBTYPE) "
                          "VALUES(")
           + head + u',' + flag(t.allowAccess) + u',' + q(none) + u',' + q(t.jobType) + u')';
}

// After the head, the twelve quoted values follow the column list: APYRMT and LOCKWAIT are written
// as *SAME and INAME as a blank. Then each of the four thresholds adds THRESHn and NUMACTn. A
// *NOMAX box becomes 0,0; any other box is written as its unquoted text followed by the slot's
// count(), so a box of 30 gives "30, " and then that count.
QString resourcesInsert(const PolicyTemplate &t, const QString &head, const Thresholds::Boxes &thresholds)
{
    const ResourceDefaults &d = t.defaults;
    QString sql = QStringLiteral(
        "INSERT INTO YKTEMPLRES (TEMPLNAME,TEMPLDESC, EXITTYPE, TAKEACT,PARALLEL,TASKS,QRYLMT,ASYNCJOBS,APYRMT,JOBPTY,"
        "JOBTYPE,LOCKWAIT,INAME,ILIB,ACTIONDTS,ACTIONDTSP,THRESH1,NUMACT1,THRESH2,NUMACT2,THRESH3,NUMACT3,THRESH4,"
        "NUMACT4) VALUES(");
    sql += head + u',';
    for (const QString &value : {d.parallel, d.tasks, d.queryLimit, async(d.async), same, d.jobPriority, t.jobType,
                                 same, QStringLiteral(" "), d.qaqqiniLibrary, d.timeSlice, d.timeSliceEndPool})
        sql += q(value) + u',';
    for (int i = 0; i < 4; ++i) {
        sql += Thresholds::isNoMax(thresholds[i]) ? QStringLiteral("0,0")
                                                  : thresholds[i] + QStringLiteral(", ")
                                                        + QString::number(t.actions[i].count());
        // Commas go between pairs and a blank after the last pair, so the list closes without a
        // trailing comma.
        sql += i < 3 ? u',' : u' ';
    }
    return sql + u')';
}

// The sixteen values of an action row after TEMPLNAME and THRESHOLD.
struct ActionRow
{
    // Fields a given action does not use keep these defaults. The order matters because actionRows
    // fills action through timeSliceEndPool positionally.
    QString action;
    QString detail = QStringLiteral(" ");
    QString priority = QStringLiteral(" ");
    QString timeSlice = QStringLiteral(" ");
    QString timeSliceEndPool = QStringLiteral(" ");
    QString jobTypes = QStringLiteral("A");
    // cpu and warn are written unquoted, so they must stay numeric texts.
    QString cpu = zero;
    QString warn = zero;
    QString parallel = same;
    QString tasks = QStringLiteral("2");
    QString async = same;

    // Copies the row and overrides only the job types and CPU use, with *NONE turned into 0.
    ActionRow scoped(const ActionScope &scope) const
    {
        ActionRow row = *this;
        row.jobTypes = scope.jobTypes;
        row.cpu = cpuNumber(scope.cpu);
        return row;
    }

    // Builds the sixteen values in YKTEMPLACT column order after THRESHOLD: ACTION through TASKS
    // come from the fields, QRYLMT is *SAME, ASYNCJOBS comes from async, APYRMT and LOCKWAIT are
    // *SAME, INAME is two blanks and ILIB is *SAME.
    QString values() const
    {
        return q(action) + u',' + q(detail) + u',' + q(priority) + u',' + q(timeSlice) + u',' + q(timeSliceEndPool)
               + u',' + q(jobTypes) + u',' + cpu + u',' + warn + u',' + q(parallel) + u',' + q(tasks) + u','
               + q(same) + u',' + q(async) + u',' + q(same) + u',' + q(same) + u',' + q(QStringLiteral("  "))
               + u',' + q(same);
    }
};

// Returns one row per action that is on, in the fixed order L, M, J, Q, C, E, which readAction
// maps back to the slot's flags. A slot with nothing on yields no rows.
QList<ActionRow> actionRows(const ActionSlot &slot)
{
    QList<ActionRow> rows;
    if (slot.log)
        rows << ActionRow{QStringLiteral("L")};
    // The detail is library/name; readAction splits it again at the first slash.
    if (slot.message)
        rows << ActionRow{QStringLiteral("M"), slot.queueLibrary + u'/' + slot.queueName};
    if (slot.changeJob)
        rows << ActionRow{QStringLiteral("J"), QStringLiteral(" "), slot.priority, slot.timeSlice,
                          slot.timeSliceEndPool}
                    .scoped(slot.jobScope);
    // Q keeps the job attributes at *SAME and carries the query attributes in their place.
    if (slot.changeQuery) {
        ActionRow row{QStringLiteral("Q"), QStringLiteral(" "), same, same, same};
        row.parallel = slot.parallelism;
        row.tasks = slot.degree;
        row.async = async(slot.async);
        rows << row.scoped(slot.queryScope);
    }
    // The detail holds a CALL command text; readAction strips the "CALL " prefix when it is
    // present.
    if (slot.calls())
        rows << ActionRow{QStringLiteral("C"), QStringLiteral("CALL ") + slot.programLibrary + u'/' + slot.programName};
    // Cancel is the only action that writes ACTIONWARN; every other row keeps 0.
    if (slot.cancel) {
        ActionRow row = ActionRow{QStringLiteral("E")}.scoped(slot.cancelScope);
        row.warn = flag(slot.warn);
        rows << row;
    }
    return rows;
}

// Writes YKTEMPLAUD: the head, accounting code and two flags, then the eight logged flags in
// Tracking::logged order. That order must match AUDT1 through AUDFAIL in the column list.
QString trackingInsert(const PolicyTemplate &t, const QString &head)
{
    const Tracking &k = t.tracking;
    QString sql = QStringLiteral("INSERT INTO YKTEMPLAUD (TEMPLNAME,TEMPLDESC,EXITTYPE,TAKEACT,ACGCDE,AUDCNCT,AUDSQL,"
                                 "AUDT1, AUDT2, AUDT3, AUDT4, AUDSAV, AUDRST, AUDDFT,AUDFAIL,DEBUG,JOBLOG,OUTQ,LIBQ,"
                                 "JOBTYPE) VALUES(");
    sql += head + u',' + q(k.accountingCode) + u',' + flag(k.trackUse) + u',' + flag(k.logStatements) + u',';
    for (bool logged : k.logged)
        sql += flag(logged) + u',';
    return sql + flag(k.debug) + u',' + flag(k.joblog) + u',' + q(k.outputQueue) + u',' + q(k.outputQueueLibrary)
           + u',' + q(t.jobType) + u')';
}

// The rows of a list whose TEMPLNAME is the name, in list order.
QList<int> rowsOf(const HostList &list, const QString &name, const QString &exitType)
{
    // A row matches on the exact name. An empty EXITTYPE, as in a list without that column,
    // matches any command; otherwise it must equal exitType, so a row named PAYROLL with EXITTYPE
    // STRSQL is skipped when RUNQRY is read.
    QList<int> rows;
    for (int row = 0; row < list.size(); ++row) {
        const QString command = list.value(row, QStringLiteral("EXITTYPE"));
        if (list.value(row, QStringLiteral("TEMPLNAME")) == name && (command.isEmpty() || command == exitType))
            rows << row;
    }
    return rows;
}

ActionScope scopeOf(const HostList &list, int row)
{
    // An empty or 0 ACTIONCPU reads as *NONE, the inverse of cpuNumber.
    const QString cpu = list.value(row, QStringLiteral("ACTIONCPU"));
    return {cpu.isEmpty() || cpu == zero ? none : cpu, list.value(row, QStringLiteral("ACTIONJOB"))};
}

void readAction(const HostList &list, int row, ActionSlot &slot)
{
    // Sets the flags and fields of one action by its ACTION code. An unknown or blank code changes
    // nothing. Flags are only ever set here, never cleared, so fromRows resets the slots first.
    const auto value = [&](const char *column) { return list.value(row, QLatin1String(column)); };
    const QString action = value("ACTION");
    const QString detail = value("ACTIONDET");
    if (action == QLatin1String("L")) {
        slot.log = true;
    } else if (action == QLatin1String("M")) {
        slot.message = true;
        // section(0, 0) is the text before the first slash and section(1) is everything after it,
        // so a detail without a slash gives the whole text as the library and an empty name.
        slot.queueLibrary = detail.section(u'/', 0, 0);
        slot.queueName = detail.section(u'/', 1);
    } else if (action == QLatin1String("J")) {
        slot.changeJob = true;
        slot.priority = value("ACTIONPTY");
        slot.timeSliceEndPool = value("ACTIONTSP");
        slot.timeSlice = value("ACTIONTS");
        slot.jobScope = scopeOf(list, row);
    } else if (action == QLatin1String("Q")) {
        slot.changeQuery = true;
        slot.parallelism = value("PARALLELA");
        slot.degree = value("TASKSA");
        slot.async = value("ASYNCJOBSA") != none;
        slot.queryScope = scopeOf(list, row);
    } else if (action == QLatin1String("C")) {
        slot.callProgram = true;
        // "CALL " is five characters; without that prefix the whole detail is read as
        // library/program.
        const QString call = detail.startsWith(QLatin1String("CALL ")) ? detail.mid(5) : detail;
        slot.programLibrary = call.section(u'/', 0, 0);
        slot.programName = call.section(u'/', 1);
    } else if (action == QLatin1String("E")) {
        slot.cancel = true;
        slot.cancelScope = scopeOf(list, row);
        slot.warn = value("ACTIONWARN") != zero;
    }
}

void readResources(const HostList &list, int row, PolicyTemplate &t)
{
    // Runs once per matching row and overwrites the resource fields each time, so the last row's
    // values stand.
    const auto value = [&](const char *column) { return list.value(row, QLatin1String(column)); };
    t.description = value("TEMPLDESC");
    t.takeActions = value("TAKEACT") == one;
    t.defaults.jobPriority = value("JOBPTYP");
    t.defaults.timeSliceEndPool = value("ACTDTSP");
    t.defaults.timeSlice = value("ACTDTS");
    t.defaults.queryLimit = value("QRYLMTP");
    t.defaults.parallel = value("PARALLELP");
    t.defaults.tasks = value("TASKSP");
    t.defaults.async = value("ASYNCJOBSP") != none;
    t.defaults.qaqqiniLibrary = value("ILIBP");
    // A blank or unknown JOBTYPE leaves the base's job type in place.
    const QString jobType = value("JOBTYPE");
    if (jobType == QLatin1String("B") || jobType == QLatin1String("I"))
        t.jobType = jobType;
    // The action belongs to the first of THRESH1..4 that is not 0 and equals THRESHOLD. For
    // example, THRESH1 = 10, THRESH2 = 60 and THRESHOLD = 60 give owner 1. With no match, no
    // action is read.
    const QString threshold = value("THRESHOLD");
    int owner = -1;
    for (int i = 0; i < 4; ++i) {
        const QString stored = list.value(row, QStringLiteral("THRESH%1").arg(i + 1));
        // resourcesInsert writes a *NOMAX box as 0, so 0 reads back as noMax().
        t.thresholds[i] = stored == zero ? Thresholds::noMax() : stored;
        if (owner < 0 && stored != zero && stored == threshold)
            owner = i;
    }
    if (owner >= 0)
        readAction(list, row, t.actions[owner]);
}

void readTracking(const HostList &list, int row, Tracking &k)
{
    // AUDCNCT, AUDSQL, DEBUG and JOBLOG are on only for 1. A logged column counts as on for any
    // text other than 0, an empty cell included.
    const auto value = [&](const char *column) { return list.value(row, QLatin1String(column)); };
    k.trackUse = value("AUDCNCT") == one;
    k.logStatements = value("AUDSQL") == one;
    k.accountingCode = value("ACGCDE");
    k.debug = value("DEBUG") == one;
    k.joblog = value("JOBLOG") == one;
    k.outputQueueLibrary = value("LIBQ");
    k.outputQueue = value("OUTQ");
    static const char *const columns[] = {"AUDT1", "AUDT2", "AUDT3", "AUDT4", "AUDSAV", "AUDRST", "AUDDFT", "AUDFAIL"};
    for (int i = 0; i < 8; ++i)
        k.logged[i] = value(columns[i]) != zero;
}

} // namespace

bool PolicyTemplate::hasResourceControls() const
{
    // Both conditions are needed: a disallowed command hides its controls even when it is RUNQRY
    // or OPNQRYF.
    return allowAccess && CommandCode::hasResourceControls(exitType);
}

std::optional<QStringList> PolicyTemplate::toStatements(QString *error) const
{
    // error must not be null; it is always overwritten, and left empty on success. If every field
    // check passes but the outcome is still not valid, the generic four-thresholds message is
    // given instead.
    const Thresholds::Outcome checked = Thresholds::validate(thresholds);
    *error = problemOf(*this, checked);
    if (error->isEmpty() && !checked.isValid())
        *error = QStringLiteral("Enter all four thresholds on the Resource Controls page.");
    if (!error->isEmpty())
        return std::nullopt;
    // The first three INSERTs share this head: quoted name, description and code, then the
    // unquoted take-actions flag.
    const QString head = q(name) + u',' + q(description) + u',' + q(exitType) + u',' + flag(takeActions);
    QStringList statements{permissionInsert(*this, head), resourcesInsert(*this, head, checked.boxes)};
    const QString actionHead = QStringLiteral(
        "INSERT INTO YKTEMPLACT (TEMPLNAME,THRESHOLD,ACTION,ACTIONDET,ACTIONPTY,ACTIONTS,ACTIONTSP,ACTIONJOB,ACTIONCPU,"
        "ACTIONWARN,PARALLEL,TASKS,QRYLMT,ASYNCJOBS,APYRMT,LOCKWAIT,INAME,ILIB) VALUES(");
    // Action rows are written only for the pages the validation marks. Their THRESHOLD is
    // checked.boxes[i], the same text resourcesInsert writes into THRESHn, so readResources can
    // match the rows back to their slot.
    for (int i = 0; i < 4; ++i) {
        if (!checked.pages[i])
            continue;
        for (const ActionRow &row : actionRows(actions[i]))
            statements << actionHead + q(name) + u',' + checked.boxes[i] + u',' + row.values() + u')';
    }
    statements << trackingInsert(*this, head);
    return statements;
}

PolicyTemplate PolicyTemplate::fromRows(const QString &name, const QString &exitType, const PolicyLists &lists,
                                        PolicyTemplate base)
{
    // Starts from base so that fields no list supplies keep the caller's values.
    PolicyTemplate t = std::move(base);
    t.name = name;
    t.exitType = exitType;
    // Each matching permission row overwrites allowAccess; with no match, base's value stays.
    for (int row : rowsOf(lists.permissions, name, exitType))
        t.allowAccess = lists.permissions.value(row, QStringLiteral("ALWACCESS")) != zero;
    // Actions are cleared before reading because readAction only turns flags on. Without this,
    // base's actions would merge with the stored ones.
    t.actions = {};
    for (int row : rowsOf(lists.resources, name, exitType))
        readResources(lists.resources, row, t);
    for (int row : rowsOf(lists.tracking, name, exitType))
        readTracking(lists.tracking, row, t.tracking);
    return t;
}
