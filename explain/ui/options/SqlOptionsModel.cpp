/*
 * Converts between the explain window's ExplainOptions and the plain values the SQL options dialog
 * shows. load maps stored codes to list texts and falls back to defaults, while applied checks the
 * model and writes it into a copy of the options; on the first problem it returns the input
 * unchanged with a message instead. The static lists are matched by position: each isolation text
 * to its code, and each settingPages entry to one settings value, where an "integer value" item
 * stands for a number the user types. addLibrary and libList keep the user library list in its
 * stored blank-separated form.
 */
#include "explain/ui/options/SqlOptionsModel.h"

#include "hostaccess/ObjectName.h"

namespace {

// Accepts only a non-negative integer once trimmed: " 12 " passes, while "-3", "+5" (which
// toLongLong itself would accept), "1.5" and an empty text all fail.
bool isWholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok && value >= 0 && !text.trimmed().startsWith(u'+');
}

const QString numberPlaceholder = QStringLiteral("integer value");

// A list text that stands for a number to type, never a value of its own.
bool isPlaceholder(const QString &text)
{
    return text.endsWith(numberPlaceholder);
}

// The text typed in place of an item "<prefix>integer value": the prefix as the
// list has it and the number; empty when the text is no such entry.
QString numberEntry(const QStringList &items, const QString &text)
{
    for (const QString &item : items) {
        if (!isPlaceholder(item))
            continue;
        // The item minus its placeholder, with its trailing blank kept: "*PERCENTAGE integer
        // value" gives "*PERCENTAGE ", and a bare "integer value" gives an empty prefix that
        // matches any text.
        const QString prefix = item.chopped(numberPlaceholder.size());
        if (!text.startsWith(prefix.trimmed(), Qt::CaseInsensitive))
            continue;
        const QString number = text.mid(prefix.trimmed().size()).trimmed();
        // A keyword must be followed by white space, so "*PERCENTAGE40" is refused. The text is
        // rebuilt with the list's spelling: "*percentage   40" becomes "*PERCENTAGE 40". An empty
        // number fails isWholeNumber first, so at() is never reached past the end of the text.
        if (isWholeNumber(number) && (prefix.isEmpty() || text.at(prefix.trimmed().size()).isSpace()))
            return prefix + number;
    }
    return QString();
}

} // namespace

// Matched by index with commitCodes: "No commitment control - *NONE" is code "4", "Uncommitted
// read" is "1", and so on. Reordering one list without the other mismaps every isolation level.
const QStringList &SqlOptionsModel::commitItems()
{
    static const QStringList items = {
        QStringLiteral("No commitment control - *NONE"), QStringLiteral("Uncommitted read - *CHG/*UR"),
        QStringLiteral("Cursor stability - *CS"),        QStringLiteral("Read stability - *ALL/*RS"),
        QStringLiteral("Repeatable read - *RR"),
    };
    return items;
}

const QStringList &SqlOptionsModel::commitCodes()
{
    static const QStringList codes = {QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("3"),
                                      QStringLiteral("2"), QStringLiteral("5")};
    return codes;
}

const QStringList &SqlOptionsModel::namingItems()
{
    static const QStringList items = {QStringLiteral("System naming - library/file"),
                                      QStringLiteral("SQL naming - owner.table")};
    return items;
}

// The only values that are stored for Parallel; any other stored value is shown as *SYSVAL, and
// any other shown value leaves Parallel unchanged.
const QStringList &SqlOptionsModel::parallelismItems()
{
    static const QStringList items = {QStringLiteral("*NONE"),   QStringLiteral("*MAX"),    QStringLiteral("*OPTIMIZE"),
                                      QStringLiteral("*IO"),     QStringLiteral("*SYSVAL"), QStringLiteral("*NBRTASKS")};
    return items;
}

// The position of each entry is also its index in settings and in the fields array in applied, so
// the order here, in settingValues() and in that array must stay the same.
const QList<SqlOptionsModel::Setting> &SqlOptionsModel::settingPages()
{
    // In the order of ExplainOptions::settingValues().
    static const QList<Setting> pages = {
        {QStringLiteral("APPLY_REMOTE"), QStringLiteral("Apply remote"),
         {QStringLiteral("*DEFAULT"), QStringLiteral("*NO"), QStringLiteral("*YES")},
         QStringLiteral("Specifies, for database queries involving distributed files, whether or not the SQL options "
                        "are applied to the jobs on the remote system associated with this job.")},
        {QStringLiteral("ASYNC_JOB_USAGE"), QStringLiteral("Async job usage"),
         {QStringLiteral("*DEFAULT"), QStringLiteral("*LOCAL"), QStringLiteral("*DIST"), QStringLiteral("*ANY"),
          QStringLiteral("*NONE")},
         QStringLiteral("Specifies the circumstances in which asynchronous (temp writer) jobs can be used to help "
                        "process database queries in the job. Only applies to queries involving distributed files.")},
        {QStringLiteral("FORCE_JOIN_ORDER"), QStringLiteral("Force join order"),
         {QStringLiteral("*DEFAULT"), QStringLiteral("*NO"), QStringLiteral("*YES")},
         QStringLiteral("Specifies whether the Query Optimizer is not allowed to reorder files during implementation "
                        "of a join query.")},
        {QStringLiteral("MESSAGES_DEBUG"), QStringLiteral("Messages debug"),
         {QStringLiteral("*DEFAULT"), QStringLiteral("*NO"), QStringLiteral("*YES")},
         QStringLiteral("This option issues all the Query Optimizer debug messages that would normally be issued if "
                        "the job was in debug mode.")},
        {QStringLiteral("OPTIMIZE_STATISTIC_LIMITATION"), QStringLiteral("Optimize statistic limitation"),
         {QStringLiteral("*DEFAULT"), QStringLiteral("*NO"), QStringLiteral("*PERCENTAGE integer value"),
          QStringLiteral("*MAX_NUMBER_OF_RECORDS_ALLOWED integer value")},
         QStringLiteral("Specifies the circumstances in which statistics gathering is allowed for query "
                        "optimization.")},
        {QStringLiteral("PARALLEL_DEGREE"), QStringLiteral("Parallel degree"),
         {QStringLiteral("*DEFAULT"), QStringLiteral("*SYSVAL"), QStringLiteral("*IO"), QStringLiteral("*OPTIMIZE"),
          QStringLiteral("*MAX"), QStringLiteral("*NONE")},
         QStringLiteral("Specifies the parallel processing option that can be used when running database queries and "
                        "database file keyed access path builds, rebuilds, and maintenance in the job.")},
        {QStringLiteral("PARAMETER_MARKER_CONVERSION"), QStringLiteral("Parameter marker conversion"),
         {QStringLiteral("*DEFAULT"), QStringLiteral("*NO"), QStringLiteral("*YES")},
         QStringLiteral("This option will allow or disallow database queries with literals to be implemented as "
                        "parameter markers.")},
        {QStringLiteral("QUERY_TIME_LIMIT"), QStringLiteral("Query time limit"),
         {QStringLiteral("*DEFAULT"), QStringLiteral("*SYSVAL"), QStringLiteral("*NOMAX"),
          QStringLiteral("integer value")},
         QStringLiteral("Specifies a limit for database queries allowed to be started, based on the estimated number "
                        "of elapsed seconds that the query requires to process.")},
        {QStringLiteral("UDF_TIME_OUT"), QStringLiteral("Udf time out"),
         {QStringLiteral("*DEFAULT"), QStringLiteral("*MAX"), QStringLiteral("integer value")},
         QStringLiteral("Specifies, for database queries involving UDFs (user defined functions) , the number of "
                        "seconds that the database should wait for a UDF to finish.")},
    };
    return pages;
}

SqlOptionsModel SqlOptionsModel::load(const ExplainOptions &options, bool hasSettings)
{
    SqlOptionsModel model;
    // Estimate false gives Complete. Estimate true gives Limit when QueryLimit is anything but
    // "0", and Quick otherwise; Estimate true with QueryLimit "5" shows Limit with 5 minutes.
    model.plan = !options.Estimate ? Plan::Complete : options.QueryLimit != QLatin1String("0") ? Plan::Limit : Plan::Quick;
    model.minutes = model.plan == Plan::Limit ? options.QueryLimit : QStringLiteral("0");
    model.idxOpt = options.IdxInfo;
    model.defaultLibList = options.LibList == QLatin1String("*DEFAULT");
    if (!model.defaultLibList) {
        // Split on blanks, so the stored "LIBA LIBB " gives LIBA and LIBB. The exact text
        // "*DEFAULT" gives no libraries at all.
        for (const QString &library : options.LibList.split(u' ', Qt::SkipEmptyParts))
            model.libraries << library.trimmed();
    }
    model.alwcpydta = options.Alwcpydta;
    model.alwblk = options.AlwBlk;
    const qsizetype commit = commitCodes().indexOf(options.Commit);
    // An unknown code shows the first item, so applying unchanged then stores its code "4".
    model.commit = commit >= 0 ? commitItems().at(commit) : commitItems().constFirst();
    model.naming = options.SqlNaming == QLatin1String("1") ? 1 : 0;
    model.rowLimit = QString::number(options.RowLimit);
    model.parallelism = parallelismItems().contains(options.Parallel) ? options.Parallel : QStringLiteral("*SYSVAL");
    model.tasks = options.Tasks;
    model.colorCode = options.SyntaxColor;
    // Without settings, settings stays empty and the settings loop in applied does nothing.
    if (hasSettings) {
        // A stored value that no list offers is shown as it is, and kept.
        for (const auto &setting : options.settingValues())
            model.settings << setting.second;
        model.settingUdt = options.settingUdt;
        model.valueUdt = options.valueUdt;
    }
    return model;
}

// error must point to a string, because it is cleared first and set on each failure.
ExplainOptions SqlOptionsModel::applied(const ExplainOptions &options, bool hasSettings, QString *error) const
{
    ExplainOptions result = options;
    error->clear();
    // Minutes are only checked for the Limit plan; the other plans store "0" whatever the field
    // holds.
    if (plan == Plan::Limit && !isWholeNumber(minutes)) {
        *error = QStringLiteral("The query limit must be a whole number of minutes.");
        return options;
    }
    // The bound is the largest int, so the later toInt cannot overflow; "3000000000" is refused
    // here.
    if (!isWholeNumber(rowLimit) || rowLimit.trimmed().toLongLong() > 2147483647) {
        *error = QStringLiteral("The maximum number of records to return must be a whole number.");
        return options;
    }
    result.Estimate = plan != Plan::Complete;
    result.QueryLimit = plan == Plan::Limit ? minutes.trimmed() : QStringLiteral("0");
    result.Alwcpydta = alwcpydta;
    result.AlwBlk = alwblk;
    // A commit text that is not in the list leaves the stored code as it was.
    if (const qsizetype commitIndex = commitItems().indexOf(commit); commitIndex >= 0)
        result.Commit = commitCodes().at(commitIndex);
    if (parallelismItems().contains(parallelism))
        result.Parallel = parallelism;
    result.Tasks = tasks.trimmed();
    result.LibList = libList();
    result.SqlNaming = naming == 0 ? QStringLiteral("0") : QStringLiteral("1");
    result.RowLimit = rowLimit.trimmed().toInt();
    result.SyntaxColor = colorCode;
    result.IdxInfo = idxOpt;
    if (hasSettings) {
        QString *fields[] = {&result.remote,         &result.async,     &result.force,
                             &result.messages,       &result.optimize,  &result.paralleldegree,
                             &result.parameter,      &result.query,     &result.udf};
        // Bounded by both sizes, so a short settings list updates only the first settings and
        // leaves the rest as stored.
        for (int index = 0; index < settingPages().size() && index < settings.size(); ++index) {
            const QString text = settings.at(index).trimmed();
            // A placeholder left as picked, such as "*PERCENTAGE integer value", has no number
            // yet, so the whole apply is refused and names the setting's caption.
            if (isPlaceholder(text)) {
                *error = QStringLiteral("Type the value for %1 in place of \"%2\".")
                             .arg(settingPages().at(index).caption, text);
                return options;
            }
            const QStringList &items = settingPages().at(index).items;
            // A number entry is stored in its rebuilt form. Otherwise a listed item, or the value
            // already stored (which load may have shown even though no list offers it), is stored.
            // Any other typed text is dropped silently and the field keeps its stored value.
            if (const QString entry = numberEntry(items, text); !entry.isEmpty())
                *fields[index] = entry;
            else if (items.contains(text) || text == *fields[index])
                *fields[index] = text;
        }
        result.settingUdt = settingUdt.trimmed().toUpper();
        result.valueUdt = valueUdt.trimmed();
    }
    // check() judges the finished options as a whole; any message it returns rejects the apply and
    // the caller keeps the original options.
    if (const QString problem = result.check(); !problem.isEmpty()) {
        *error = problem;
        return options;
    }
    return result;
}

QString SqlOptionsModel::addLibrary(const QString &name, const QString &programLibrary, const QString &dataLibrary)
{
    // The program and data libraries are compared as passed in, against the upper-cased name.
    const QString library = name.trimmed().toUpper();
    if (library == QLatin1String("QSYS") || library == QLatin1String("QTEMP") || library == programLibrary
        || library == dataLibrary)
        return QStringLiteral("Library ") + library + QStringLiteral(" is already in the system portion of the library list.");
    // An empty name gets the wording "A blank is not a valid library name."
    if (!ObjectName::isValid(library))
        return QStringLiteral("%1 is not a valid library name.").arg(library.isEmpty() ? QStringLiteral("A blank") : library);
    // Adding a library always turns the default list off, even for a name already listed, which
    // still counts as success.
    defaultLibList = false;
    if (!libraries.contains(library))
        libraries << library;
    return QString();
}

// Each library is followed by one blank, so {A, B} gives "A B ". An empty list that is not the
// default gives an empty string.
QString SqlOptionsModel::libList() const
{
    if (defaultLibList)
        return QStringLiteral("*DEFAULT");
    QString list;
    for (const QString &library : libraries)
        list += library + u' ';
    return list;
}
