#include "hostsim/explain/ExplainCommands.h"

#include "hostsim/commands/HostCommand.h"
#include "hostsim/explain/MonitorFile.h"
#include "hostsim/explain/TableStatistics.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqlRunner.h"
#include "hostsim/storage/HostNames.h"

#include <QRegularExpression>
#include <QSet>

namespace {

HostMessage notValid(const QString &value, const QString &keyword)
{
    return {QStringLiteral("CPD0084"), QStringLiteral("Value '%1' for parameter %2 not valid.").arg(value, keyword)};
}

bool isNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    return digits.match(text).hasMatch();
}

// Only the job that runs the command: JOB(*) or no JOB at all.
bool thisJob(const HostCommand &command, HostMessage *error)
{
    const QString job = command.value(QStringLiteral("JOB"));
    if (!job.isEmpty() && job != QLatin1String("*")) {
        *error = notValid(job, QStringLiteral("JOB"));
        return false;
    }
    return true;
}

} // namespace

ExplainCommands::ExplainCommands(SqlRunner &sql)
    : m_sql(sql)
{
}

bool ExplainCommands::handles(const QString &commandName)
{
    static const QSet<QString> names = {QStringLiteral("STRDBMON"), QStringLiteral("ENDDBMON"),
                                        QStringLiteral("CHGQRYA"), QStringLiteral("SETINI"),
                                        QStringLiteral("CHGLIBL")};
    return names.contains(commandName);
}

bool ExplainCommands::run(const HostCommand &command, HostMessage *error)
{
    const QString name = command.name();
    if (name == QLatin1String("STRDBMON"))
        return startMonitor(command, error);
    if (name == QLatin1String("ENDDBMON"))
        return endMonitor(command, error);
    if (name == QLatin1String("CHGQRYA"))
        return changeQueryAttributes(command, error);
    if (name == QLatin1String("SETINI"))
        return setOption(command, error);
    return changeLibraryList(command, error);
}

bool ExplainCommands::isLibrary(const QString &name) const
{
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
    const auto [library, file] = HostCommand::qualifiedName(command.value(QStringLiteral("OUTFILE")));
    const QString outLibrary = library == QLatin1String("*LIBL") ? HostNames::tempLibrary : library;
    if (!HostNames::isValidName(file) || !isLibrary(outLibrary)) {
        *error = notValid(command.value(QStringLiteral("OUTFILE")), QStringLiteral("OUTFILE"));
        return false;
    }
    const bool replace = command.values(QStringLiteral("OUTMBR")).contains(QStringLiteral("*REPLACE"));
    SqlError failure;
    const SqliteConnection::Trusted trusted(m_sql.connection());
    if (!MonitorFile::create(m_sql.connection(), TableStatistics::schemaOf(outLibrary), file, replace, &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    job.monitorLibrary = outLibrary;
    job.monitorFile = file;
    m_sql.job().setAttributes(job);
    return true;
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
    job.monitorLibrary.clear();
    job.monitorFile.clear();
    m_sql.job().setAttributes(job);
    return true;
}

bool ExplainCommands::changeQueryAttributes(const HostCommand &command, HostMessage *error)
{
    if (!thisJob(command, error))
        return false;
    JobAttributes changed = m_sql.job().attributes();
    if (command.hasKeyword(QStringLiteral("QRYTIMLMT"))) {
        const QString limit = command.value(QStringLiteral("QRYTIMLMT"));
        if (limit != QLatin1String("*NOMAX") && limit != QLatin1String("*SYSVAL") && limit != QLatin1String("*SAME")
            && !isNumber(limit)) {
            *error = notValid(limit, QStringLiteral("QRYTIMLMT"));
            return false;
        }
        if (limit != QLatin1String("*SAME"))
            changed.queryTimeLimit = limit;
    }
    if (command.hasKeyword(QStringLiteral("DEGREE"))) {
        const QStringList degree = command.values(QStringLiteral("DEGREE"));
        static const QSet<QString> words = {"*SAME", "*SYSVAL", "*NONE", "*IO", "*OPTIMIZE", "*MAX"};
        const QString first = degree.value(0);
        const bool tasks = first == QLatin1String("*NBRTASKS") && degree.size() == 2 && isNumber(degree.at(1))
                           && degree.at(1).toInt() >= 2;
        if (!tasks && !(words.contains(first) && degree.size() == 1)) {
            *error = notValid(degree.join(u' '), QStringLiteral("DEGREE"));
            return false;
        }
        if (first != QLatin1String("*SAME")) {
            changed.degree = first;
            changed.tasks = tasks ? degree.at(1).toInt() : 0;
        }
    }
    if (command.hasKeyword(QStringLiteral("QRYOPTLIB"))) {
        const QString library = command.value(QStringLiteral("QRYOPTLIB"));
        if (library != QLatin1String("*SAME") && !isLibrary(library)) {
            *error = {QStringLiteral("CPF2110"), QStringLiteral("Library %1 not found.").arg(library)};
            return false;
        }
        if (library != QLatin1String("*SAME"))
            changed.optionsLibrary = library;
    }
    m_sql.job().setAttributes(changed);
    return true;
}

bool ExplainCommands::setOption(const HostCommand &command, HostMessage *error)
{
    const QString library = command.value(QStringLiteral("LIBRARY"));
    if (!library.isEmpty() && library != QLatin1String("*DEFAULT") && !isLibrary(library)) {
        *error = {QStringLiteral("CPF2110"), QStringLiteral("Library %1 not found.").arg(library)};
        return false;
    }
    const QString setting = command.value(QStringLiteral("SETTING"));
    if (!HostNames::isValidName(setting.left(10)) || setting.size() > 30) {
        *error = notValid(setting, QStringLiteral("SETTING"));
        return false;
    }
    const QString value = command.values(QStringLiteral("VALUE")).join(u' ');
    if (value.isEmpty()) {
        *error = {QStringLiteral("CPD0072"), QStringLiteral("Parameter VALUE required.")};
        return false;
    }
    JobAttributes job = m_sql.job().attributes();
    job.settings.insert(setting, value);
    m_sql.job().setAttributes(job);
    return true;
}

bool ExplainCommands::changeLibraryList(const HostCommand &command, HostMessage *error)
{
    const QStringList libraries = command.values(QStringLiteral("LIBL"));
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
