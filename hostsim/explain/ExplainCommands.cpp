/*
 * Checks and carries out the five job commands that prepare explains, each reading the job's
 * attributes from the SQL runner, validating the command's values and writing the changed
 * attributes back with setAttributes only after its checks pass, so a refused command leaves the
 * job as it was. run first attaches libraries made since the job began, so that isLibrary sees
 * them. A refusal comes back as false with a host message in *error. Starting the monitor also
 * checks the user's authority over the output file and then creates it through a trusted
 * connection before the job's attributes name it.
 */
#include "hostsim/explain/ExplainCommands.h"

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/commands/HostCommand.h"
#include "hostsim/explain/MonitorFile.h"
#include "hostsim/explain/QueryAttributeChange.h"
#include "hostsim/explain/TableStatistics.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/sql/OwnRowsTable.h"
#include "hostsim/sql/SqlHost.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqlRunner.h"
#include "hostsim/storage/HostNames.h"

#include <QSet>

namespace {

// Builds CPD0084 for a refused value: notValid("X", "JOB") gives "Value 'X' for parameter X... "
// with the value and keyword put in, here "Value 'X' for parameter JOB not valid.".
HostMessage notValid(const QString &value, const QString &keyword)
{
    return {QStringLiteral("CPD0084"), QStringLiteral("Value '%1' for parameter %2 not valid.").arg(value, keyword)};
}

// A command without JOB counts the same as JOB(*).
bool isThisJob(const QString &job)
{
    return job.isEmpty() || job == QLatin1String("*");
}

// Only the job that runs the command: JOB(*) or no JOB at all.
bool thisJob(const HostCommand &command, HostMessage *error)
{
    const QString job = command.value(QStringLiteral("JOB"));
    // Any other value is refused, even one that names the running job, since only "*" and empty
    // are compared.
    if (!isThisJob(job)) {
        *error = notValid(job, QStringLiteral("JOB"));
        return false;
    }
    return true;
}

} // namespace

ExplainCommands::ExplainCommands(SqlRunner &sql, bool jobControl)
    : m_sql(sql)
    , m_jobControl(jobControl)
{
}

// CHGQRYA is claimed only for this job, so one naming another job is left to other handlers;
// STRDBMON, ENDDBMON, SETINI and CHGLIBL are claimed whatever their values.
bool ExplainCommands::handles(const HostCommand &command)
{
    static const QSet<QString> names = {QStringLiteral("STRDBMON"), QStringLiteral("ENDDBMON"),
                                        QStringLiteral("CHGQRYA"), QStringLiteral("SETINI"),
                                        QStringLiteral("CHGLIBL")};
    if (command.name() == QLatin1String("CHGQRYA"))
        return isThisJob(command.value(QStringLiteral("JOB")));
    return names.contains(command.name());
}

bool ExplainCommands::run(const HostCommand &command, HostMessage *error)
{
    // A library made since the job started is the job's as for its statements.
    m_sql.attachNewLibraries();
    const QString name = command.name();
    if (name == QLatin1String("STRDBMON"))
        return startMonitor(command, error);
    if (name == QLatin1String("ENDDBMON"))
        return endMonitor(command, error);
    if (name == QLatin1String("CHGQRYA"))
        return changeQueryAttributes(command, error);
    if (name == QLatin1String("SETINI"))
        return setOption(command, error);
    // Every name not matched above lands here, so this relies on handles having admitted only the
    // five commands.
    return changeLibraryList(command, error);
}

bool ExplainCommands::isLibrary(const QString &name) const
{
    // The job's temporary library counts as a library besides those the runner lists.
    return name == HostNames::tempLibrary || m_sql.libraries().contains(name);
}

bool ExplainCommands::startMonitor(const HostCommand &command, HostMessage *error)
{
    JobAttributes job = m_sql.job().attributes();
    if (!thisJob(command, error))
        return false;
    if (job.monitorActive()) {
        *error = {QStringLiteral("CPF436A"), QStringLiteral("Database monitor already active for the job.")};
        return false;
    }
    // OUTFILE(*LIBL/F) puts the file in the job's temporary library rather than searching the
    // library list.
    const auto [library, file] = HostCommand::qualifiedName(command.value(QStringLiteral("OUTFILE")));
    const QString outLibrary = library == QLatin1String("*LIBL") ? HostNames::tempLibrary : library;
    // Both the file name and its library are checked before any SQL runs.
    if (!HostNames::isValidName(file) || !isLibrary(outLibrary)) {
        *error = notValid(command.value(QStringLiteral("OUTFILE")), QStringLiteral("OUTFILE"));
        return false;
    }
    // Decides whether an existing file needs Drop authority (with *REPLACE) or Change authority
    // (without) in mayWriteMonitorFile, and is passed on to MonitorFile::create.
    const bool replace = command.values(QStringLiteral("OUTMBR")).contains(QStringLiteral("*REPLACE"));
    bool exists = false;
    if (!mayWriteMonitorFile(outLibrary, file, replace, &exists, error))
        return false;
    SqlError failure;
    {
        // The create runs trusted, inside its own block, so the trusted state covers only this
        // call.
        const SqliteConnection::Trusted trusted(m_sql.connection());
        if (!MonitorFile::create(m_sql.connection(), TableStatistics::schemaOf(outLibrary), file, replace, &failure)) {
            *error = SqlMessages::fromSqlite(failure);
            return false;
        }
    }
    // Only a file that did not exist before, outside the temporary library, is recorded as made by
    // the user; a replaced file is not recorded again.
    if (!exists && outLibrary != HostNames::tempLibrary)
        m_sql.context().objectCreated(m_sql.user(), outLibrary, file);
    // The library and file names are what the job keeps of a running monitor; endMonitor clears
    // the same two.
    job.monitorLibrary = outLibrary;
    job.monitorFile = file;
    m_sql.job().setAttributes(job);
    return true;
}

// The monitor writes its file as the system: the job's user must be one who may make it
// in the library, replace it or add rows to it, as that user's own SQL would.
bool ExplainCommands::mayWriteMonitorFile(const QString &library, const QString &file, bool replace, bool *exists,
                                          HostMessage *error) const
{
    ResultTable found;
    SqlError failure;
    {
        const SqliteConnection::Trusted trusted(m_sql.connection());
        const QString master
            = SqlQuoting::qualified(TableStatistics::schemaOf(library), QStringLiteral("sqlite_master"));
        // One row per object of that name in the library's schema, matched case-insensitively; its
        // single value is 1 only for a table that also passes the temporary-objects filter.
        if (!m_sql.connection().run(QStringLiteral("SELECT type = 'table' AND %1 FROM %2 WHERE name = ? COLLATE NOCASE")
                                        .arg(OwnRowsTable::tempObjectsFilter(), master),
                                    {file}, &found, &failure)) {
            *error = SqlMessages::fromSqlite(failure);
            return false;
        }
    }
    *exists = !found.rows.isEmpty();
    // A view or index of the name is no file to write rows to, nor one the monitor makes;
    // nor is the simulator's own table of a record's rows in the job's QTEMP.
    if (*exists && found.rows.first().value(0).toInt() != 1) {
        *error = notValid(library + u'/' + file, QStringLiteral("OUTFILE"));
        return false;
    }
    // The job's temporary library needs no authority check.
    if (library == HostNames::tempLibrary)
        return true;
    // No object: Create; an existing table with *REPLACE: Drop; without it: Change.
    const ObjectOperation needed = !*exists ? ObjectOperation::Create
                                   : replace ? ObjectOperation::Drop
                                             : ObjectOperation::Change;
    if (m_sql.context().accessFor(m_sql.user())->allows(needed, library, file))
        return true;
    *error = HostAuthority::refusal(library, file);
    return false;
}

bool ExplainCommands::endMonitor(const HostCommand &command, HostMessage *error)
{
    JobAttributes job = m_sql.job().attributes();
    if (!thisJob(command, error))
        return false;
    if (!job.monitorActive()) {
        *error = {QStringLiteral("CPF436B"), QStringLiteral("Database monitor not active for the job.")};
        return false;
    }
    // Only the names are cleared; the output file and the rows already in it stay.
    job.monitorLibrary.clear();
    job.monitorFile.clear();
    m_sql.job().setAttributes(job);
    return true;
}

bool ExplainCommands::changeQueryAttributes(const HostCommand &command, HostMessage *error)
{
    if (!thisJob(command, error))
        return false;
    // apply works on this copy, so a failure partway through leaves the job's attributes
    // unchanged.
    JobAttributes changed = m_sql.job().attributes();
    if (!QueryAttributeChange::apply(command, m_sql.libraries(), m_jobControl, &changed, error))
        return false;
    m_sql.job().setAttributes(changed);
    return true;
}

bool ExplainCommands::setOption(const HostCommand &command, HostMessage *error)
{
    const QString library = command.value(QStringLiteral("LIBRARY"));
    // LIBRARY left out or *DEFAULT passes without a library check.
    if (!library.isEmpty() && library != QLatin1String("*DEFAULT") && !isLibrary(library)) {
        *error = {QStringLiteral("CPF2110"), QStringLiteral("Library %1 not found.").arg(library)};
        return false;
    }
    const QString setting = command.value(QStringLiteral("SETTING"));
    // Only the first ten characters must form a valid name, and the whole setting may be up to 30
    // characters; a 25-character setting is checked by name only on its first ten.
    if (!HostNames::isValidName(setting.left(10)) || setting.size() > 30) {
        *error = notValid(setting, QStringLiteral("SETTING"));
        return false;
    }
    // The VALUE elements are joined by single spaces, e.g. "A" and "B" give "A B"; no elements at
    // all is refused below.
    const QString value = command.values(QStringLiteral("VALUE")).join(u' ');
    if (value.isEmpty()) {
        *error = {QStringLiteral("CPD0072"), QStringLiteral("Parameter VALUE required.")};
        return false;
    }
    JobAttributes job = m_sql.job().attributes();
    // A setting given again replaces its earlier value.
    job.settings.insert(setting, value);
    m_sql.job().setAttributes(job);
    return true;
}

bool ExplainCommands::changeLibraryList(const HostCommand &command, HostMessage *error)
{
    const QStringList libraries = command.values(QStringLiteral("LIBL"));
    // Every library is checked before the list changes; an empty LIBL passes and empties the job's
    // library list.
    for (const QString &library : libraries) {
        if (!isLibrary(library)) {
            *error = {QStringLiteral("CPF2110"), QStringLiteral("Library %1 not found.").arg(library)};
            return false;
        }
    }
    JobAttributes job = m_sql.job().attributes();
    job.libraryList = libraries;
    m_sql.job().setAttributes(job);
    return true;
}
