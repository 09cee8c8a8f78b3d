/*
 * Carries out one job's host command text: it records the text, parses it, and offers it to the
 * features' registered handlers before the built-in commands. Built-ins find files through an
 * ObjectCatalogue over the job's SQL connection and libraries, run SQL through the job's
 * SqlRunner, or write a log row on a separate connection. Every path reports failure by filling
 * the HostMessage and returning false.
 */
#include "hostsim/commands/CommandRunner.h"

#include "hostsim/catalogue/ObjectCatalogue.h"
#include "hostsim/commands/CommandJob.h"
#include "hostsim/commands/HostCommand.h"
#include "hostsim/commands/MemberListFile.h"
#include "hostsim/scheduler/Scheduler.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqlRunner.h"
#include "hostsim/storage/HostNames.h"

#include <QDateTime>
#include <QSet>

namespace {

// Commands that are accepted and recorded but have no effect on the simulated host.
const QSet<QString> recordedCommands = {
    // the product's own
    QStringLiteral("ADDRVEXIT"), QStringLiteral("RMVRVEXIT"),
    // the system's
    QStringLiteral("ADDJOBSCDE"), QStringLiteral("ADDLIBLE"), QStringLiteral("CALL"),
    QStringLiteral("CHGJOB"), QStringLiteral("CHGJOBSCDE"), QStringLiteral("CPYF"),
    QStringLiteral("CRTDUPOBJ"), QStringLiteral("DSPFD"),
    QStringLiteral("DSPFFD"), QStringLiteral("ENDDBG"), QStringLiteral("ENDJOB"),
    QStringLiteral("ENDSRVJOB"), QStringLiteral("HLDJOBSCDE"), QStringLiteral("PRTSQLINF"),
    QStringLiteral("RLSJOBSCDE"), QStringLiteral("RMVJOBSCDE"), QStringLiteral("RMVLIBLE"), QStringLiteral("RMVM"),
    QStringLiteral("SNDPGMMSG"), QStringLiteral("STRDBG"),
    QStringLiteral("STRSRVJOB"), QStringLiteral("WRKACTJOB"),
};

HostMessage libraryNotFound(const QString &library)
{
    return {QStringLiteral("CPF9810"), QStringLiteral("Library %1 not found.").arg(library)};
}

HostMessage objectNotFound(const QString &name, const QString &library)
{
    return {QStringLiteral("CPF9801"), QStringLiteral("Object %1 in library %2 not found.").arg(name, library)};
}

} // namespace

CommandRunner::CommandRunner(HostContext &context, SqlRunner &sql)
    : m_context(context)
    , m_sql(sql)
{
}

bool CommandRunner::run(const QString &text, const QString &jobName, const QString &userId, HostMessage *error)
{
    // The text is recorded before it is parsed, so commands that fail to parse or are not found
    // are recorded as well.
    m_context.recordCommand(text);
    const HostContext::DataLibraryAccess dataLibrary(m_context, &m_sql.connection());
    const HostCommand command = HostCommand::parse(text);
    // A parse error comes back as CPD0013 with the parser's own text, e.g. "Closing apostrophe
    // missing." for CHKOBJ OBJ('X).
    if (!command.isValid()) {
        *error = {QStringLiteral("CPD0013"), command.error()};
        return false;
    }
    CommandJob job{m_context, m_sql, jobName, userId};
    // A registered handler wins over every built-in below, so a feature can take over SBMJOB or
    // any recorded command.
    if (const auto run = m_context.hostCommands().find(command, job))
        return run(command, job, error);
    if (command.name() == QLatin1String("SBMJOB"))
        return Scheduler::submitJob(command, job, error);
    if (command.name() == QLatin1String("CHKOBJ"))
        return checkObject(command, error);
    if (command.name() == QLatin1String("DLTF"))
        return runOnFile(command, QStringLiteral("DROP TABLE %1.%2"), error);
    if (command.name() == QLatin1String("CLRPFM"))
        return runOnFile(command, QStringLiteral("DELETE FROM %1.%2"), error);
    // This test must come before the recorded list, which also holds DSPFD. Only the
    // member-list-to-outfile form does any work; every other DSPFD is just logged.
    if (command.name() == QLatin1String("DSPFD") && command.value(QStringLiteral("TYPE")) == QLatin1String("*MBRLIST")
        && command.value(QStringLiteral("OUTPUT")) == QLatin1String("*OUTFILE"))
        return writeMemberList(command, error);
    if (recordedCommands.contains(command.name()))
        return record(text, jobName, userId, error);
    *error = {QStringLiteral("CPD0030"),
              QStringLiteral("Command %1 in library %2 not found.").arg(command.name(), command.library())};
    return false;
}

bool CommandRunner::checkObject(const HostCommand &command, HostMessage *error)
{
    // OBJ may be given positionally as the first value and OBJTYPE as the second. For example,
    // CHKOBJ LIB1/X *FILE gives library LIB1, name X and type *FILE; an unqualified name gets
    // library *LIBL.
    const auto [library, name] = HostCommand::qualifiedName(command.argument(QStringLiteral("OBJ"), 0));
    const QString type = command.argument(QStringLiteral("OBJTYPE"), 1);
    const ObjectCatalogue catalogue(m_sql.connection(), m_sql.libraries(), m_context.storage());
    // Special values such as *LIBL skip the library check and are passed to exists unchanged.
    if (!library.startsWith(u'*') && !catalogue.libraryExists(library)) {
        *error = libraryNotFound(library);
        return false;
    }
    // A missing name or type fails as object not found rather than as a syntax error.
    if (name.isEmpty() || type.isEmpty() || !catalogue.exists(library, name, type)) {
        *error = objectNotFound(name, library);
        return false;
    }
    return true;
}

// Sets library and file from the qualified name, then looks through the catalogue's *FILE listing
// for that name. On a match, library becomes the object's own, so *LIBL/X turns into the library
// that holds X.
bool CommandRunner::resolveFile(const QString &qualified, QString *library, QString *file, HostMessage *error)
{
    const auto parts = HostCommand::qualifiedName(qualified);
    *library = parts.first;
    *file = parts.second;
    const ObjectCatalogue catalogue(m_sql.connection(), m_sql.libraries(), m_context.storage());
    for (const HostObject &object : catalogue.list(*library, QStringLiteral("*FILE"), QString())) {
        if (object.name == *file && HostNames::isValidName(*file)) {
            *library = object.library;
            return true;
        }
    }
    *error = objectNotFound(*file, *library);
    return false;
}

bool CommandRunner::runOnFile(const HostCommand &command, const QString &statement, HostMessage *error)
{
    QString library;
    QString file;
    if (!resolveFile(command.value(QStringLiteral("FILE")), &library, &file, error))
        return false;
    // For example, DLTF FILE(LIB1/T) runs DROP TABLE LIB1.T, and CLRPFM on the same file runs
    // DELETE FROM LIB1.T.
    return m_sql.run(statement.arg(library, file), SqlRunner::Commit::EachStatement, 0, RowSink{}, error);
}

// An SQL table has one member, named after the file; the output file is replaced.
bool CommandRunner::writeMemberList(const HostCommand &command, HostMessage *error)
{
    QString library;
    QString file;
    if (!resolveFile(command.value(QStringLiteral("FILE")), &library, &file, error))
        return false;
    const auto [outLibrary, outFile] = HostCommand::qualifiedName(command.value(QStringLiteral("OUTFILE")));
    // An output library equal to HostNames::tempLibrary, or any special value (including the *LIBL
    // an unqualified OUTFILE gets), writes into SQLite's temp schema.
    const QString schema = outLibrary == HostNames::tempLibrary || outLibrary.startsWith(u'*') ? QStringLiteral("temp")
                                                                                                 : outLibrary;
    // Any other schema must be one of the job's libraries; a bad output name or library fails as
    // object not found.
    if (!HostNames::isValidName(outFile) || (schema != QLatin1String("temp") && !m_sql.libraries().contains(schema))) {
        *error = objectNotFound(outFile, outLibrary);
        return false;
    }
    SqlError failure;
    // The member list is only the file's own name, so the output gets one row.
    if (!MemberListFile::write(m_sql.connection(), schema, outFile, library, file, {file}, &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    return true;
}

// On a connection of its own: a command takes effect whatever the job's transaction does.
bool CommandRunner::record(const QString &text, const QString &jobName, const QString &userId, HostMessage *error)
{
    SqlError failure;
    ResultTable ignored;
    // The row goes into YKCMDLOG in the data library's file. It holds the timestamp (milliseconds
    // padded with three zeros to six fractional digits), then the job name, the user and the
    // command text as given.
    if (!SqliteConnection::runOnce(m_context.storage().libraryPath(HostNames::dataLibrary),
                                   QStringLiteral("INSERT INTO YKCMDLOG VALUES (?, ?, ?, ?)"),
                                   {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh.mm.ss.zzz000")),
                                    jobName, userId, text},
                                   &ignored, &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    return true;
}
