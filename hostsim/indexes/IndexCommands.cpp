/*
 * Routes the host commands of index creation to handlers that work on the simulator's storage
 * through the job's SQL runner. handles decides whether a command comes here from its name and,
 * for file commands, whether the named file is a source file. run then dispatches by name, with
 * RUNSQLSTM as the fallback. Handlers that work on source files on their own connections first ask
 * the job user's authority through allowed. allocate takes object locks one at a time and gives
 * back those it took when one fails. runScript splits a member into statements, passes each past
 * the registered guards and runs it through IndexStatements.
 */
#include "hostsim/indexes/IndexCommands.h"

#include "hostsim/catalogue/ObjectCatalogue.h"
#include "hostsim/commands/HostCommand.h"
#include "hostsim/commands/MemberListFile.h"
#include "hostsim/indexes/IndexBuild.h"
#include "hostsim/indexes/IndexStatements.h"
#include "hostsim/indexes/SourceFiles.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/jobs/JobWait.h"
#include "hostsim/jobs/ObjectLocks.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqlRunner.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"

#include <QRegularExpression>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

namespace {

// Commands taken over whatever they name; handles adds CALL only for YKCRTIDX and CRTSRCPF only
// outside QTEMP.
const QSet<QString> ownCommands = {QStringLiteral("CRTLIB"), QStringLiteral("ADDPFM"), QStringLiteral("ALCOBJ"),
                                   QStringLiteral("DLCOBJ"), QStringLiteral("RUNSQLSTM")};

// Commands on a file: taken over for source files only.
const QSet<QString> fileCommands = {QStringLiteral("CLRPFM"), QStringLiteral("DSPFD")};

// Used for names that fail HostNames::isValidName, and for an output file outside QTEMP.
HostMessage badName(const QString &name)
{
    return {QStringLiteral("CPD0071"), QStringLiteral("Value %1 is not a valid name.").arg(name)};
}

// LIB/FILE with the library list's first library for *LIBL and *CURLIB.
QPair<QString, QString> fileName(const QString &qualified)
{
    auto [library, file] = HostCommand::qualifiedName(qualified);
    // Every library starting with '*' is replaced, not only *LIBL and *CURLIB, so
    // FILE(*LIBL/QSQLSRC) names QSQLSRC in the general library.
    if (library.startsWith(u'*'))
        library = HostNames::generalLibrary;
    return {library, file};
}

// The refusal of the first guard that refuses the statement.
std::optional<HostMessage> refusalOf(const std::vector<std::unique_ptr<ScriptGuard>> &guards, const QString &statement)
{
    // Guards are asked in order and the first refusal wins; the guards after it are not asked.
    for (const auto &guard : guards) {
        if (std::optional<HostMessage> refusal = guard->admit(statement))
            return refusal;
    }
    return std::nullopt;
}

// Only the program name is compared, so PGM(ANYLIB/YKCRTIDX) is a build call whatever its library.
bool isBuildCall(const HostCommand &command)
{
    return command.name() == QLatin1String("CALL")
           && HostCommand::qualifiedName(command.argument(QStringLiteral("PGM"), 0)).second == QLatin1String("YKCRTIDX");
}

} // namespace

IndexCommands::IndexCommands(HostContext &context, SqlRunner &sql)
    : m_context(context)
    , m_sql(sql)
{
}

bool IndexCommands::handles(const HostCommand &command, const HostStorage &storage)
{
    if (ownCommands.contains(command.name()) || isBuildCall(command))
        return true;
    // FILE is read for every command, though only CRTSRCPF, CLRPFM and DSPFD use it below.
    const auto [library, file] = fileName(command.value(QStringLiteral("FILE")));
    // Source files of the job's QTEMP are not the index tools'.
    if (command.name() == QLatin1String("CRTSRCPF"))
        return library != HostNames::tempLibrary;
    // CLRPFM and DSPFD on a file that is not a source file stay with whatever handles them
    // elsewhere.
    return fileCommands.contains(command.name()) && SourceFiles(storage).isSourceFile(library, file);
}

// Expects a command that handles accepted. The build call is tested first because its name, CALL,
// matches nothing else; anything not named below can only be RUNSQLSTM and runs as a script.
bool IndexCommands::run(const HostCommand &command, const QString &jobName, HostMessage *error)
{
    const QString name = command.name();
    if (isBuildCall(command))
        return IndexBuild(m_context, m_sql).run(command.values(QStringLiteral("PARM")), error);
    if (name == QLatin1String("CRTLIB"))
        return createLibrary(command, error);
    if (name == QLatin1String("CRTSRCPF"))
        return createSourceFile(command, error);
    if (name == QLatin1String("ADDPFM"))
        return addMember(command, error);
    if (name == QLatin1String("CLRPFM"))
        return clearMember(command, error);
    if (name == QLatin1String("DSPFD"))
        return listMembers(command, error);
    if (name == QLatin1String("ALCOBJ") || name == QLatin1String("DLCOBJ"))
        return allocate(command, jobName, name == QLatin1String("ALCOBJ"), error);
    return runScript(command, error);
}

bool IndexCommands::createLibrary(const HostCommand &command, HostMessage *error)
{
    const QString library = command.argument(QStringLiteral("LIB"), 0);
    // The name is checked before the library list, so an invalid name is reported even if a
    // library of that spelling exists.
    if (!HostNames::isValidName(library)) {
        *error = badName(library);
        return false;
    }
    const HostStorage &storage = m_context.storage();
    // A duplicate is refused before the count limit, so an existing name gets CPF2111 even when
    // the host is full.
    if (storage.libraries().contains(library)) {
        *error = {QStringLiteral("CPF2111"), QStringLiteral("Library %1 already exists.").arg(library)};
        return false;
    }
    if (storage.libraries().size() >= HostStorage::MaxLibraries) {
        *error = {QStringLiteral("CPF2113"), QStringLiteral("Cannot allocate library %1.").arg(library)};
        return false;
    }
    // A library is its own SQLite database, put in WAL journal mode when made; if either step
    // fails, neither the authority nor the context learns of it.
    SqliteConnection db;
    SqlError failure;
    if (!db.create(storage.libraryPath(library), &failure)
        || !db.execute(QStringLiteral("PRAGMA journal_mode = WAL"), &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    // The library, and so what others make in it, is its maker's.
    m_context.authority().objectCreated(m_sql.user(), library, HostAuthority::libraryObject());
    m_context.libraryCreated();
    return true;
}

bool IndexCommands::createSourceFile(const HostCommand &command, HostMessage *error)
{
    const auto [library, file] = fileName(command.argument(QStringLiteral("FILE"), 0));
    // Either bad part is reported under the file name.
    if (!HostNames::isValidName(library) || !HostNames::isValidName(file)) {
        *error = badName(file);
        return false;
    }
    if (!allowed(ObjectOperation::Create, library, file, error))
        return false;
    const SourceFiles sources(m_context.storage());
    if (!sources.createFile(library, file, QString(), error))
        return false;
    // The maker is recorded once the file exists, even if adding the member below then fails.
    m_context.authority().fileMade(m_sql.user(), library, file);
    const QString member = command.value(QStringLiteral("MBR"));
    // No MBR or MBR(*NONE) makes the file alone. MBR(*FILE) names the member after the file, so
    // file QSQLSRC gets member QSQLSRC, of type SQL.
    if (member.isEmpty() || member == QLatin1String("*NONE"))
        return true;
    return sources.addMember(library, file, member == QLatin1String("*FILE") ? file : member, QStringLiteral("SQL"), error);
}

bool IndexCommands::addMember(const HostCommand &command, HostMessage *error)
{
    const auto [library, file] = fileName(command.value(QStringLiteral("FILE")));
    const QString member = command.value(QStringLiteral("MBR"));
    // Only the member name is checked here; the library and file are left to the authority and to
    // SourceFiles.
    if (!HostNames::isValidName(member)) {
        *error = badName(member);
        return false;
    }
    const QString type = command.value(QStringLiteral("SRCTYPE"));
    // The && order asks the authority before the member is added, so a refused user changes
    // nothing.
    return allowed(ObjectOperation::Change, library, file, error)
        && SourceFiles(m_context.storage()).addMember(library, file, member, type, error);
}

bool IndexCommands::clearMember(const HostCommand &command, HostMessage *error)
{
    const auto [library, file] = fileName(command.value(QStringLiteral("FILE")));
    QString member = command.value(QStringLiteral("MBR"));
    const SourceFiles sources(m_context.storage());
    // No MBR or *FIRST takes the file's first listed member; value(0) gives a default name when
    // there are none, and clearMember decides what that means.
    if (member.isEmpty() || member == QLatin1String("*FIRST"))
        member = sources.members(library, file).value(0);
    return allowed(ObjectOperation::Change, library, file, error) && sources.clearMember(library, file, member, error);
}

// The member commands work on their own connections: the job's authority is asked first.
bool IndexCommands::allowed(ObjectOperation operation, const QString &library, const QString &file,
                            HostMessage *error) const
{
    return m_context.authority().allows(m_sql.user(), operation, library, file, error);
}

// The members of a source file into the output file, replacing its rows.
bool IndexCommands::listMembers(const HostCommand &command, HostMessage *error)
{
    if (command.value(QStringLiteral("TYPE")) != QLatin1String("*MBRLIST")
        || command.value(QStringLiteral("OUTPUT")) != QLatin1String("*OUTFILE")) {
        *error = {QStringLiteral("CPF3012"), QStringLiteral("Only a member list into an output file is available.")};
        return false;
    }
    const auto [library, file] = fileName(command.value(QStringLiteral("FILE")));
    const auto [outLibrary, outFile] = HostCommand::qualifiedName(command.value(QStringLiteral("OUTFILE")));
    // The list must go to QTEMP, written into the connection's temp schema, which SQLite keeps per
    // connection.
    if (outLibrary != HostNames::tempLibrary || !HostNames::isValidName(outFile)) {
        *error = badName(outFile);
        return false;
    }
    // Reading the members needs only read authority on the source file.
    if (!allowed(ObjectOperation::Read, library, file, error))
        return false;
    SqlError failure;
    if (!MemberListFile::write(m_sql.connection(), QStringLiteral("temp"), outFile, library, file,
                               SourceFiles(m_context.storage()).members(library, file), &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    return true;
}

// OBJ((LIB/FILE *FILE state member) ...) WAIT(seconds|*CLS|*NOMAX): every object must
// exist and the job's user must be allowed to read it, so that no one holds up what
// it may not even use; a lock that another job's lock conflicts with is waited for, up
// to the wait time (*CLS, the default: the job's default wait). A lock not had by then
// fails the command, and the locks taken so far by it are given back.
bool IndexCommands::allocate(const HostCommand &command, const QString &jobName, bool lock, HostMessage *error)
{
    const ObjectLocks locks(m_context.storage().dataDir());
    const SourceFiles sources(m_context.storage());
    Job &job = m_sql.job();
    const QString waitValue = command.value(QStringLiteral("WAIT"));
    // seconds is empty for a WAIT value JobWait cannot read. That refuses ALCOBJ but not DLCOBJ,
    // which never waits.
    const auto seconds = JobWait::seconds(waitValue, job.status().defaultWait, m_context.settings().longestWaitSeconds);
    if (lock && !seconds) {
        *error = {QStringLiteral("CPD0084"), QStringLiteral("Value '%1' for parameter WAIT not valid.").arg(waitValue)};
        return false;
    }
    // The wait also ends once stillWanted turns false, and it passes LCKW as the job's waiting
    // status.
    JobWait wait(&job, [this] { return m_sql.stillWanted(); }, QStringLiteral("LCKW"), seconds.value_or(0));
    const ObjectCatalogue catalogue(m_sql.connection(), m_sql.libraries(), m_context.storage());
    QList<QPair<QString, QString>> taken;
    for (const QString &element : command.values(QStringLiteral("OBJ"))) {
        // An element such as (MYLIB/QSQLSRC *FILE *EXCL MBR1) loses its parentheses and splits
        // into MYLIB/QSQLSRC, *FILE, *EXCL and MBR1. The second part is not read, the state
        // defaults to *SHRRD and the member to none.
        const QStringList parts = QString(element).remove(u'(').remove(u')').split(u' ', Qt::SkipEmptyParts);
        const auto [library, file] = fileName(parts.value(0));
        const QString state = parts.value(2, QStringLiteral("*SHRRD"));
        const QString member = parts.value(3);
        // The lock key joins library, file and member, so MYLIB/QSQLSRC MBR1 and MYLIB/QSQLSRC
        // with no member are different keys.
        const QString object = library + u'/' + file + u' ' + member;
        // DLCOBJ gives back each listed lock without checking existence or authority, and never
        // fails.
        if (!lock) {
            locks.deallocate(object, state, jobName);
            continue;
        }
        const bool source = sources.isSourceFile(library, file);
        // A source file named with no member counts as existing; any other file needs a valid name
        // and a *FILE entry in the catalogue.
        const bool exists = source ? member.isEmpty() || sources.memberExists(library, file, member)
                                   : HostNames::isValidName(file) && catalogue.exists(library, file, QStringLiteral("*FILE"));
        // The message is chosen before the checks: not found when the object is absent, otherwise
        // CPF1002, which allowed may replace with its own refusal.
        HostMessage refused = !exists ? (source ? SourceFiles::memberNotFound(library, file, member)
                                                : HostMessage{QStringLiteral("CPF9801"),
                                                              QStringLiteral("Object %1 in library %2 not found.")
                                                                  .arg(file, library)})
                                      : HostMessage{QStringLiteral("CPF1002"),
                                                    QStringLiteral("Cannot allocate object %1 in library %2.")
                                                        .arg(file, library)};
        if (exists && allowed(ObjectOperation::Read, library, file, &refused)
            && locks.allocate(object, state, jobName, wait) == JobWait::Outcome::Ready) {
            taken.append({object, state});
            continue;
        }
        // Only locks taken by this command are given back; locks the job held before it stay.
        for (const auto &[heldObject, heldState] : std::as_const(taken))
            locks.deallocate(heldObject, heldState, jobName);
        *error = refused;
        return false;
    }
    return true;
}

bool IndexCommands::runScript(const HostCommand &command, HostMessage *error)
{
    const auto [library, file] = fileName(command.value(QStringLiteral("SRCFILE")));
    const QString member = command.value(QStringLiteral("SRCMBR"));
    const SourceFiles sources(m_context.storage());
    // The member is read on the simulator's own connection: the job's right to read it is asked first.
    if (!allowed(ObjectOperation::Read, library, file, error))
        return false;
    // The member is checked after authority, so a user without read authority learns nothing about
    // which members exist.
    if (!sources.memberExists(library, file, member)) {
        *error = SourceFiles::memberNotFound(library, file, member);
        return false;
    }
    IndexStatements statements(m_context, m_sql);
    std::vector<std::unique_ptr<ScriptGuard>> guards;
    // A factory may return no guard for this command. The guards are built once and then asked
    // about every statement.
    for (const ScriptGuardFactory &make : m_context.registries().scriptGuards()) {
        if (auto guard = make(command.name(), m_sql))
            guards.push_back(std::move(guard));
    }
    // The member's lines are joined with newlines and split into statements. The script stops at
    // the first refused or failed statement, and the statements after it are not run.
    for (const QString &statement : IndexStatements::split(sources.lines(library, file, member).join(u'\n'))) {
        const std::optional<HostMessage> refusal = refusalOf(guards, statement);
        HostMessage failure = refusal.value_or(HostMessage{});
        // A refusal skips the statement and becomes the failure text; a refusal and a failed run
        // are both reported as SQL9010.
        if (refusal || !statements.run(statement, &failure)) {
            *error = {QStringLiteral("SQL9010"), QStringLiteral("RUNSQLSTM command failed.  ") + failure.formatted()};
            return false;
        }
    }
    return true;
}
