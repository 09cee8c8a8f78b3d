/*
 * Runs the source-file commands a job issues on its SQL connection: CRTSRCPF for QTEMP, RTVQMQRY,
 * OVRDBF, DLTOVR, and DSPFD member lists of QTEMP source files written to an output file.
 * handles() picks the commands, run() dispatches by name, and most commands first pass
 * sourceFile(), which checks a library and file and returns the schema to address them by.
 * execute() lifts the connection's confinement for the simulator's own statements, while
 * writeAsUser() and plain reads run under whatever confinement the connection has. Files outside
 * QTEMP also get catalogue and member records; QTEMP ones do not.
 */
#include "hostsim/sqlsources/SourceCommands.h"

#include "hostsim/catalogue/CatalogueFiles.h"
#include "hostsim/commands/HostCommand.h"
#include "hostsim/commands/MemberListFile.h"
#include "hostsim/indexes/SourceFiles.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqlRunner.h"
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/sqlsources/SqlListing.h"
#include "hostsim/sqlsources/SqlSourceObjects.h"
#include "hostsim/storage/HostNames.h"

namespace {

// QTEMP is SQLite's temp schema; any other library is used as its schema name unchanged.
QString schemaOf(const QString &library)
{
    return library == HostNames::tempLibrary ? QStringLiteral("temp") : library;
}

HostMessage notFound(const QString &file, const QString &library)
{
    return {QStringLiteral("CPF9812"), QStringLiteral("File %1 in library %2 not found.").arg(file, library)};
}

HostMessage notValid(const QString &parameter)
{
    return {QStringLiteral("CPD0084"), QStringLiteral("Value for parameter %1 not valid.").arg(parameter)};
}

// A name qualified by a library: the library defaults to QTEMP nowhere; *LIBL and
// *CURLIB are not looked through here.
bool isQualified(const QPair<QString, QString> &name)
{
    return HostNames::isValidName(name.first) && HostNames::isValidName(name.second);
}

} // namespace

SourceCommands::SourceCommands(SqlRunner &sql, const HostStorage &storage)
    : m_sql(sql)
    , m_storage(storage)
{
}

bool SourceCommands::handles(const HostCommand &command)
{
    const QString name = command.name();
    // Source files of the libraries are the index tools' (SourceFiles); those of the
    // job's QTEMP are made and listed here.
    const bool temporary = HostCommand::qualifiedName(command.value(QStringLiteral("FILE"))).first
                           == HostNames::tempLibrary;
    // DSPFD is taken only when it asks for a QTEMP file's member list as an output file and that
    // file is a source file; sourceFile() runs a lookup each time this is asked.
    if (name == QLatin1String("DSPFD")) {
        const auto file = HostCommand::qualifiedName(command.value(QStringLiteral("FILE")));
        HostMessage ignored;
        return temporary && command.value(QStringLiteral("TYPE")) == QLatin1String("*MBRLIST")
               && command.value(QStringLiteral("OUTPUT")) == QLatin1String("*OUTFILE")
               && !sourceFile(file.first, file.second, &ignored).isEmpty();
    }
    // CRTSRCPF is taken only for QTEMP; RTVQMQRY, OVRDBF and DLTOVR for any library.
    return (name == QLatin1String("CRTSRCPF") && temporary) || name == QLatin1String("RTVQMQRY")
           || name == QLatin1String("OVRDBF") || name == QLatin1String("DLTOVR");
}

bool SourceCommands::run(const HostCommand &command, HostMessage *error)
{
    const QString name = command.name();
    if (name == QLatin1String("CRTSRCPF"))
        return createSourceFile(command, error);
    if (name == QLatin1String("RTVQMQRY"))
        return retrieveQuery(command, error);
    if (name == QLatin1String("OVRDBF"))
        return overrideFile(command, error);
    if (name == QLatin1String("DLTOVR"))
        return deleteOverride(command, error);
    // DSPFD is the only other command handles() accepts, so it falls through to the member list.
    return listMembers(command, error);
}

bool SourceCommands::execute(const QString &sql, const QVariantList &bindings, HostMessage *error)
{
    // The Trusted scope lifts the confinement until it returns, so writeAsUser() then runs as the
    // simulator.
    const SqliteConnection::Trusted trusted(m_sql.connection());
    return writeAsUser(sql, bindings, error);
}

// On the job's connection, with its user's authority.
bool SourceCommands::writeAsUser(const QString &sql, const QVariantList &bindings, HostMessage *error)
{
    SqlError failure;
    ResultTable ignored;
    // Runs under the connection's current confinement, so a confined job's statement is held to
    // its user's authority.
    if (!m_sql.connection().run(sql, bindings, &ignored, &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    return true;
}

QString SourceCommands::sourceFile(const QString &library, const QString &file, HostMessage *error)
{
    const QString schema = schemaOf(library);
    // The names and the library are checked before any statement runs, so an unknown library is
    // reported as the file not found.
    if (!HostNames::isValidName(library) || !HostNames::isValidName(file)
        || (schema != QLatin1String("temp") && !m_sql.libraries().contains(schema))) {
        *error = notFound(file, library);
        return QString();
    }
    // Reading sqlite_master and the table's columns is the simulator's own work, hence trusted.
    const SqliteConnection::Trusted trusted(m_sql.connection());
    ResultTable columns;
    SqlError failure;
    // A table, not a view: what a view computes is the user's to run, not the simulator's.
    m_sql.connection().run(QStringLiteral("SELECT name FROM pragma_table_info(?, ?) WHERE name = 'SRCMBR' AND EXISTS "
                                          "(SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE)")
                               .arg(SqlQuoting::identifier(schema)),
                           {file, schema, file}, &columns, &failure);
    // A row comes back only when a table (compared without case) of that name has a SRCMBR column;
    // a failed query leaves no rows and also reads as not found.
    if (columns.rows.isEmpty()) {
        *error = notFound(file, library);
        return QString();
    }
    // A non-empty schema means found: callers test isEmpty() to tell.
    return schema;
}

bool SourceCommands::createSourceFile(const HostCommand &command, HostMessage *error)
{
    const auto name = HostCommand::qualifiedName(command.value(QStringLiteral("FILE")));
    bool numeric = false;
    const int recordLength = command.hasKeyword(QStringLiteral("RCDLEN"))
                                 ? command.value(QStringLiteral("RCDLEN")).toInt(&numeric)
                                 : (numeric = true, 92);
    if (!isQualified(name)) {
        *error = notValid(QStringLiteral("FILE"));
        return false;
    }
    // The data column gets 12 fewer than the record length: the default 92 gives 80, the smallest
    // allowed 13 gives 1.
    if (!numeric || recordLength < 13 || recordLength > 32766) {
        *error = notValid(QStringLiteral("RCDLEN"));
        return false;
    }
    const QString schema = schemaOf(name.first);
    if (schema != QLatin1String("temp") && !m_sql.libraries().contains(schema)) {
        *error = {QStringLiteral("CPF9810"), QStringLiteral("Library %1 not found.").arg(name.first)};
        return false;
    }
    // Any failure of the CREATE TABLE is reported as the file already existing, in place of
    // SQLite's message.
    if (!execute(QStringLiteral("CREATE TABLE %1 (%2)")
                     .arg(SqlQuoting::qualified(schema, name.second), SqlSourceObjects::sourceFileColumns(recordLength - 12)),
                 {}, error)) {
        *error = {QStringLiteral("CPF5813"),
                  QStringLiteral("File %1 in library %2 already exists.").arg(name.second, name.first)};
        return false;
    }
    // QTEMP files get no catalogue records.
    if (schema == QLatin1String("temp"))
        return true;
    QString failure;
    const CatalogueFiles catalogue(m_storage);
    // Refreshed, described as a PF, then marked as a source file, each only when the one before
    // succeeded; any failure's text comes back under CPF7302.
    if (!catalogue.refresh(&failure)
        || !catalogue.describe(name.first, name.second, {QStringLiteral("PF"), QString(), {}}, &failure)
        || !SqlSourceObjects::markSourceFile(m_storage, name.first, name.second, &failure)) {
        *error = {QStringLiteral("CPF7302"), failure};
        return false;
    }
    return true;
}

bool SourceCommands::retrieveQuery(const HostCommand &command, HostMessage *error)
{
    const auto query = HostCommand::qualifiedName(command.value(QStringLiteral("QMQRY")));
    const auto file = HostCommand::qualifiedName(command.value(QStringLiteral("SRCFILE")));
    // ALWQRYDFN defaults to *NO.
    const QString allowed = command.hasKeyword(QStringLiteral("ALWQRYDFN")) ? command.value(QStringLiteral("ALWQRYDFN"))
                                                                           : QStringLiteral("*NO");
    QString member = command.value(QStringLiteral("SRCMBR"));
    // SRCMBR left out or *SAME takes the query's own name.
    if (member.isEmpty() || member == QLatin1String("*SAME"))
        member = query.second;
    // *ONLY looks for *QRYDFN, *YES for both kinds, anything else for *QMQRY; a value outside
    // these three is refused just below.
    const QStringList types = allowed == QLatin1String("*ONLY") ? QStringList{QStringLiteral("*QRYDFN")}
                              : allowed == QLatin1String("*YES")
                                  ? QStringList{QStringLiteral("*QMQRY"), QStringLiteral("*QRYDFN")}
                                  : QStringList{QStringLiteral("*QMQRY")};
    if (!isQualified(query) || !HostNames::isValidName(member)
        || !QStringList{QStringLiteral("*NO"), QStringLiteral("*YES"), QStringLiteral("*ONLY")}.contains(allowed)) {
        *error = notValid(QStringLiteral("QMQRY"));
        return false;
    }
    // SRCFILE must name an existing source file; sourceFile() fills in the error otherwise.
    const QString schema = sourceFile(file.first, file.second, error);
    if (schema.isEmpty())
        return false;
    const auto found = SqlSourceObjects::queryOf(m_sql.connection(), query.first, query.second, types);
    if (!found) {
        *error = {QStringLiteral("CPF9801"),
                  QStringLiteral("Object %1 in library %2 type %3 not found.").arg(query.second, query.first, types.first())};
        return false;
    }
    const QString target = SqlQuoting::qualified(schema, file.second);
    const QStringList lines = SqlListing::retrieve(query.first, query.second, found->type, found->statement, 79);
    QStringList records;
    QVariantList bindings;
    // One row per line, bound as member, line number from 1 and text, with 0 between: three lines
    // give nine bindings and numbers 1 to 3.
    for (int line = 0; line < lines.size(); ++line) {
        records << QStringLiteral("(?, ?, 0, ?)");
        bindings << member << line + 1 << lines.at(line);
    }
    // The member is written as the job's user writes the file, whole or not at all; a
    // library's source file knows its members.
    HostMessage refused;
    SqlError failure;
    // Old rows of the member are deleted, the new ones inserted, and outside QTEMP the member
    // recorded when it is missing; a step that fails rolls all of them back. A step's own message
    // wins; otherwise SQLite's failure from allOrNothing is reported.
    if (m_sql.connection().allOrNothing(
            [&] {
                const SourceFiles members(m_storage);
                return writeAsUser(QStringLiteral("DELETE FROM %1 WHERE SRCMBR = ?").arg(target), {member}, &refused)
                       && (records.isEmpty()
                           || writeAsUser(QStringLiteral("INSERT INTO %1 VALUES %2").arg(target, records.join(u',')),
                                          bindings, &refused))
                       && (schema == QLatin1String("temp") || members.memberExists(file.first, file.second, member)
                           || members.addMember(file.first, file.second, member, QStringLiteral("QMQRY"), &refused));
            },
            &failure))
        return true;
    *error = refused.id.isEmpty() ? SqlMessages::fromSqlite(failure) : refused;
    return false;
}

bool SourceCommands::overrideFile(const HostCommand &command, HostMessage *error)
{
    // FILE is the bare name the override is made under; TOFILE is the source file it reads.
    const QString name = command.value(QStringLiteral("FILE"));
    const auto target = HostCommand::qualifiedName(command.value(QStringLiteral("TOFILE")));
    const QString member = command.value(QStringLiteral("MBR"));
    if (!HostNames::isValidName(name) || !HostNames::isValidName(member)) {
        *error = notValid(QStringLiteral("FILE or MBR"));
        return false;
    }
    const QString schema = sourceFile(target.first, target.second, error);
    if (schema.isEmpty())
        return false;
    ResultTable rows;
    SqlError failure;
    // The user's own file, read as the user reads it.
    m_sql.connection().run(QStringLiteral("SELECT 1 FROM %1 WHERE SRCMBR = ? LIMIT 1").arg(SqlQuoting::qualified(schema, target.second)),
                           {member}, &rows, &failure);
    // No row, whether the member is missing or the read failed, is reported as the member not
    // found.
    if (rows.rows.isEmpty()) {
        *error = {QStringLiteral("CPF3141"),
                  QStringLiteral("Member %1 not found in file %2 in library %3.").arg(member, target.second, target.first)};
        return false;
    }
    // A view's text takes no bindings: the member name stands in it as a literal.
    const QString view = QStringLiteral("temp.") + SqlQuoting::identifier(name);
    // An override of the same name is dropped first, so repeating OVRDBF replaces it with the new
    // view in the temp schema.
    return execute(QStringLiteral("DROP VIEW IF EXISTS %1").arg(view), {}, error)
           && execute(QStringLiteral("CREATE VIEW %1 AS SELECT SRCSEQ, SRCDAT, SRCDTA FROM %2 WHERE SRCMBR = %3 "
                                     "ORDER BY SRCSEQ")
                          .arg(view, SqlQuoting::qualified(schema, target.second), SqlQuoting::literal(member)),
                      {}, error);
}

bool SourceCommands::deleteOverride(const HostCommand &command, HostMessage *error)
{
    const QString name = command.value(QStringLiteral("FILE"));
    if (!HostNames::isValidName(name)) {
        *error = notValid(QStringLiteral("FILE"));
        return false;
    }
    ResultTable rows;
    SqlError failure;
    {
        // The name is looked up in the temp schema with the simulator's trust, compared exactly
        // and only among views, so a temp table of that name gives CPF9841.
        const SqliteConnection::Trusted trusted(m_sql.connection());
        m_sql.connection().run(QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE type = 'view' AND name = ?"),
                               {name}, &rows, &failure);
    }
    if (rows.rows.isEmpty()) {
        *error = {QStringLiteral("CPF9841"), QStringLiteral("Override not found for file %1.").arg(name)};
        return false;
    }
    return execute(QStringLiteral("DROP VIEW temp.%1").arg(SqlQuoting::identifier(name)), {}, error);
}

bool SourceCommands::listMembers(const HostCommand &command, HostMessage *error)
{
    const auto file = HostCommand::qualifiedName(command.value(QStringLiteral("FILE")));
    const auto out = HostCommand::qualifiedName(command.value(QStringLiteral("OUTFILE")));
    // FILE must name an existing source file, as sourceFile() checks.
    const QString schema = sourceFile(file.first, file.second, error);
    if (schema.isEmpty())
        return false;
    const QString outSchema = schemaOf(out.first);
    // The output file must have a valid name and sit in QTEMP or a known library.
    if (!HostNames::isValidName(out.second) || (outSchema != QLatin1String("temp") && !m_sql.libraries().contains(outSchema))) {
        *error = notValid(QStringLiteral("OUTFILE"));
        return false;
    }
    ResultTable found;
    SqlError failure;
    // The member names are read under the connection's confinement, each once and in order.
    if (!m_sql.connection().run(QStringLiteral("SELECT DISTINCT SRCMBR FROM %1 ORDER BY SRCMBR")
                                    .arg(SqlQuoting::qualified(schema, file.second)),
                                {}, &found, &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    QStringList members;
    // A null member name becomes an empty string.
    for (const QVariantList &row : std::as_const(found.rows))
        members << row.value(0).toString();
    // The output file is replaced as the job's user would replace it.
    if (!MemberListFile::write(m_sql.connection(), outSchema, out.second, file.first, file.second, members, &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    return true;
}
