/*
 * Carries out one job's host command: run logs the text, waits for the background writers through
 * DataLibraryAccess, parses it, then asks the features' host command registry and then the core
 * registry for a handler that matches. A matched handler's result is passed to
 * SqlRunner::commandDefined and returned. Commands no registry takes but that are in
 * recordedCommands become a row in YKCMDLOG; anything else fails with CPD0030. The core handlers
 * find their FILE or OBJ through an ObjectCatalogue over the job's connection, and report failures
 * as host messages (CPF9810, CPF9801, CPF2204, CPD0084) rather than raw SQL errors.
 */
#include "hostsim/server/CommandRunner.h"

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/catalogue/ObjectCatalogue.h"
#include "hostsim/commands/CommandJob.h"
#include "hostsim/commands/CommandRegistry.h"
#include "hostsim/commands/HostCommand.h"
#include "hostsim/commands/MemberListFile.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqlRunner.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/users/UserStore.h"

#include <QDateTime>
#include <QSet>

#include <utility>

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

// A new catalogue on each call, over the job's connection, its library list and the host storage.
ObjectCatalogue catalogueOf(const CommandJob &job)
{
    return ObjectCatalogue(job.sql.connection(), job.sql.libraries(), job.host.storage());
}

bool checkObject(const HostCommand &command, CommandJob &job, HostMessage *error)
{
    // OBJ and OBJTYPE are read through argument with positions 0 and 1 as well as their keywords.
    const auto [library, name] = HostCommand::qualifiedName(command.argument(QStringLiteral("OBJ"), 0));
    const QString type = command.argument(QStringLiteral("OBJTYPE"), 1);
    const ObjectCatalogue catalogue = catalogueOf(job);
    // A library value starting with '*' skips this check and goes straight to the object lookup; a
    // named library that does not exist gives CPF9810 before any object is looked for.
    if (!library.startsWith(u'*') && !catalogue.libraryExists(library)) {
        *error = libraryNotFound(library);
        return false;
    }
    // An empty name or type is refused without asking the catalogue; every failure here is CPF9801
    // with the name and library as they were given.
    if (name.isEmpty() || type.isEmpty() || !catalogue.exists(library, name, type)) {
        *error = objectNotFound(name, library);
        return false;
    }
    return true;
}

// Lists the *FILE objects of the given library and takes the first whose name matches exactly. The
// library is then replaced by the one the catalogue reports, so a special library value comes back
// as the library that really holds the file. A name that fails isValidName never matches, so only
// valid names reach the SQL text that onFile builds. On failure, library and file keep the parsed
// parts, which the CPF9801 message shows.
bool resolveFile(const QString &qualified, const CommandJob &job, QString *library, QString *file, HostMessage *error)
{
    const auto parts = HostCommand::qualifiedName(qualified);
    *library = parts.first;
    *file = parts.second;
    for (const HostObject &object : catalogueOf(job).list(*library, QStringLiteral("*FILE"), QString())) {
        if (object.name == *file && HostNames::isValidName(*file)) {
            *library = object.library;
            return true;
        }
    }
    *error = objectNotFound(*file, *library);
    return false;
}

// How to run a statement with %1 and %2 set to the library and name of the command's FILE.
CommandRegistry::Run onFile(const QString &statement)
{
    // The statement is captured by value and formatted on each run: a file resolved to library
    // MYLIB and name ORDERS makes DLTF run DROP TABLE MYLIB.ORDERS. The names go into the SQL text
    // unquoted, and only after resolveFile has accepted them.
    return [statement](const HostCommand &command, CommandJob &job, HostMessage *error) {
        QString library;
        QString file;
        if (!resolveFile(command.value(QStringLiteral("FILE")), job, &library, &file, error))
            return false;
        return job.sql.run(statement.arg(library, file), SqlRunner::Commit::EachStatement, 0, RowSink{}, error);
    };
}

// Only DSPFD with TYPE(*MBRLIST) and OUTPUT(*OUTFILE) matches; any other DSPFD passes the core by
// and, since DSPFD is in recordedCommands, is only recorded.
bool isMemberListToFile(const HostCommand &command, CommandJob &)
{
    return command.name() == QLatin1String("DSPFD") && command.value(QStringLiteral("TYPE")) == QLatin1String("*MBRLIST")
        && command.value(QStringLiteral("OUTPUT")) == QLatin1String("*OUTFILE");
}

// An SQL table has one member, named after the file; the output file is replaced.
bool writeMemberList(const HostCommand &command, CommandJob &job, HostMessage *error)
{
    QString library;
    QString file;
    if (!resolveFile(command.value(QStringLiteral("FILE")), job, &library, &file, error))
        return false;
    const auto [outLibrary, outFile] = HostCommand::qualifiedName(command.value(QStringLiteral("OUTFILE")));
    // The host's temp library and any '*' value both map to the SQLite temp schema; any other
    // output library must be one of the job's attached libraries, else CPF9801 names the output
    // file and library.
    const QString schema = outLibrary == HostNames::tempLibrary || outLibrary.startsWith(u'*') ? QStringLiteral("temp")
                                                                                                 : outLibrary;
    if (!HostNames::isValidName(outFile) || (schema != QLatin1String("temp") && !job.sql.libraries().contains(schema))) {
        *error = objectNotFound(outFile, outLibrary);
        return false;
    }
    SqlError failure;
    // The member list passed holds one entry, the file's own name; an SQLite failure is turned
    // into a host message.
    if (!MemberListFile::write(job.sql.connection(), schema, outFile, library, file, {file}, &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    return true;
}

// The object of GRTOBJAUT and RVKOBJAUT: a file (its library found as for DLTF) or a
// library (OBJ(NAME) OBJTYPE(*LIB)).
bool resolveGranted(const HostCommand &command, const CommandJob &job, QString *library, QString *object,
                    HostMessage *error)
{
    const QString qualified = command.argument(QStringLiteral("OBJ"), 0);
    // Any OBJTYPE other than *LIB, an empty one included, is resolved as a file.
    if (command.argument(QStringLiteral("OBJTYPE"), 1) != QLatin1String("*LIB"))
        return resolveFile(qualified, job, library, object, error);
    *library = HostCommand::qualifiedName(qualified).second;
    *object = HostAuthority::libraryObject();
    if (HostNames::isValidName(*library) && catalogueOf(job).libraryExists(*library))
        return true;
    *error = libraryNotFound(*library);
    return false;
}

// A grant to a name no profile has would go to whoever is later given that name.
bool checkGrantee(const CommandJob &job, const QString &user, HostMessage *error)
{
    // The batch profile is accepted without a lookup; any other name must be valid and must give
    // back a profile with a non-empty name.
    if (user == HostNames::batchProfile
        || (HostNames::isValidName(user) && !UserStore(job.host.storage()).profile(user).name.isEmpty()))
        return true;
    *error = {QStringLiteral("CPF2204"), QStringLiteral("User profile %1 not found.").arg(user)};
    return false;
}

bool grantAuthority(const HostCommand &command, CommandJob &job, HostMessage *error)
{
    QString library;
    QString object;
    const QString user = command.value(QStringLiteral("USER"));
    // The object is checked before the grantee, and both before AUT is parsed, so a missing object
    // is reported even when AUT is also wrong.
    if (!resolveGranted(command, job, &library, &object, error) || !checkGrantee(job, user, error))
        return false;
    const auto authority = ObjectAuthorities::fromName(command.value(QStringLiteral("AUT")));
    // An empty optional means AUT names no authority ObjectAuthorities knows.
    if (!authority) {
        *error = {QStringLiteral("CPD0084"),
                  QStringLiteral("Value %1 for parameter AUT not a valid name.").arg(command.value(QStringLiteral("AUT")))};
        return false;
    }
    // The job's own user is passed as the one granting, along with the resolved library and
    // object.
    return job.host.authority().grant(job.userId, library, object, user, *authority, error);
}

bool revokeAuthority(const HostCommand &command, CommandJob &job, HostMessage *error)
{
    QString library;
    QString object;
    const QString user = command.value(QStringLiteral("USER"));
    // The same checks as a grant but with no AUT; the && chain calls revoke only once the object
    // and grantee have both passed.
    return resolveGranted(command, job, &library, &object, error) && checkGrantee(job, user, error)
        && job.host.authority().revoke(job.userId, library, object, user, error);
}

CommandRegistry::Handles named(const char *name)
{
    // The name is matched whole against command.name(); the QLatin1String only points at the
    // literal, which lives as long as the program.
    return [name = QLatin1String(name)](const HostCommand &command, CommandJob &) { return command.name() == name; };
}

// The commands the core carries out itself, asked after the features' own.
const CommandRegistry &coreCommands()
{
    // Built once, on the first call, and shared by every runner from then on.
    static const CommandRegistry commands = [] {
        CommandRegistry core;
        core.add(named("CHKOBJ"), checkObject);
        core.add(named("DLTF"), onFile(QStringLiteral("DROP TABLE %1.%2")));
        core.add(named("CLRPFM"), onFile(QStringLiteral("DELETE FROM %1.%2")));
        core.add(isMemberListToFile, writeMemberList);
        core.add(named("GRTOBJAUT"), grantAuthority);
        core.add(named("RVKOBJAUT"), revokeAuthority);
        return core;
    }();
    return commands;
}

} // namespace

CommandRunner::CommandRunner(HostContext &context, SqlRunner &sql)
    : m_context(context)
    , m_sql(sql)
{
}

bool CommandRunner::run(const QString &text, const QString &jobName, const QString &userId, HostMessage *error)
{
    // Logged before parsing, so even commands that fail to parse appear in the observation log.
    m_context.log().recordCommand(text);
    // Lives until run returns, record included; passing the job's connection lets the wait return
    // at once when this job holds the data library's write lock.
    const HostContext::DataLibraryAccess dataLibrary(m_context, &m_sql.connection());
    const HostCommand command = HostCommand::parse(text);
    if (!command.isValid()) {
        *error = {QStringLiteral("CPD0013"), command.error()};
        return false;
    }
    CommandJob job{m_context, m_sql, jobName, userId};
    // Feature registries are asked first, so a feature can take a command name the core also
    // handles; std::as_const picks the const registries().
    for (const CommandRegistry *commands : {&std::as_const(m_context).registries().hostCommands(), &coreCommands()}) {
        if (const auto run = commands->find(command, job)) {
            const bool done = run(command, job, error);
            // Called with the handler's result whether it succeeded or failed; recorded and
            // unknown commands never reach this call.
            m_sql.commandDefined(done);
            return done;
        }
    }
    // Reached only when no registry handler matched.
    if (recordedCommands.contains(command.name()))
        return record(text, jobName, userId, error);
    *error = {QStringLiteral("CPD0030"),
              QStringLiteral("Command %1 in library %2 not found.").arg(command.name(), command.library())};
    return false;
}

// On a connection of its own: a command takes effect whatever the job's transaction does.
bool CommandRunner::record(const QString &text, const QString &jobName, const QString &userId, HostMessage *error)
{
    SqlError failure;
    ResultTable ignored;
    // Values go in the order time, job, user, text; the time pads milliseconds with three zeros to
    // six digits, so 09:05:07.123 is written as 09.05.07.123000.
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
