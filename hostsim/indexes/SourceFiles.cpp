/*
 * Keeps source physical files. Each file is a table in its library's database, while the lists of
 * source files and of declared members live in two QSYS tables reached through runSystem. A member
 * list merges those declared rows with the distinct SRCMBR values actually stored, so a member
 * exists if either side names it. createFile builds the table, clears stale QSYS rows, registers
 * the file and marks it type S in the catalogue, and drops it again if any of those steps fails.
 * dropFile and forgetDeleted remove the QSYS rows of tables that are gone.
 */
#include "hostsim/indexes/SourceFiles.h"

#include "hostsim/catalogue/CatalogueFiles.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Turns a SQLite error into the host message that the SQL layer reports.
HostMessage failure(const SqlError &error)
{
    return SqlMessages::fromSqlite(error);
}

// The file's name for the simulator's SQL, when it names a table of a served library:
// a view or a name outside the host's rules is no source file.
std::optional<QString> sourceTable(const HostStorage &storage, const QString &library, const QString &file)
{
    const auto name = HostNames::sqlIdentifier(file);
    if (!name || !HostNames::isValidName(library) || !storage.libraries().contains(library))
        return std::nullopt;
    ResultTable found;
    SqlError ignored;
    // The name is matched without regard to case, and a failed read counts the same as no table.
    if (!SqliteConnection::runOnce(storage.libraryPath(library),
                                   QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? "
                                                  "COLLATE NOCASE"),
                                   {file}, &found, &ignored)
        || found.rows.isEmpty())
        return std::nullopt;
    return name;
}

// Whether the library, read as it is now, holds no table of the name; false when it
// cannot be read (a damaged library keeps its members).
bool tableIsGone(const HostStorage &storage, const QString &library, const QString &file)
{
    ResultTable found;
    SqlError ignored;
    // Unlike sourceTable, this does not check the file name against the host's rules, so any name
    // recorded in QSYS can be tested.
    return HostNames::isValidName(library) && storage.libraries().contains(library)
        && SqliteConnection::runOnce(storage.libraryPath(library),
                                     QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? "
                                                    "COLLATE NOCASE"),
                                     {file}, &found, &ignored)
        && found.rows.isEmpty();
}

} // namespace

SourceFiles::SourceFiles(const HostStorage &storage)
    : m_storage(storage)
{
}

QString SourceFiles::schema()
{
    // Both tables are keyed by library and file, and HSSRCMBR also by member. RTRIM collation
    // makes trailing blanks of CHAR values not count in comparisons or keys.
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS HSSRCPF (SPLIB CHAR(10) COLLATE RTRIM NOT NULL, "
        "SPFILE CHAR(10) COLLATE RTRIM NOT NULL, PRIMARY KEY (SPLIB, SPFILE));"
        "CREATE TABLE IF NOT EXISTS HSSRCMBR (SMLIB CHAR(10) COLLATE RTRIM NOT NULL, "
        "SMFILE CHAR(10) COLLATE RTRIM NOT NULL, SMNAME CHAR(10) COLLATE RTRIM NOT NULL, "
        "SMTYPE CHAR(10) COLLATE RTRIM NOT NULL, SMTEXT CHAR(50) COLLATE RTRIM NOT NULL, "
        "PRIMARY KEY (SMLIB, SMFILE, SMNAME));");
}

HostMessage SourceFiles::fileNotFound(const QString &library, const QString &file)
{
    return {QStringLiteral("CPF9812"), QStringLiteral("File %1 in library %2 not found.").arg(file, library)};
}

HostMessage SourceFiles::memberNotFound(const QString &library, const QString &file, const QString &member)
{
    return {QStringLiteral("CPF9815"),
            QStringLiteral("Member %1 file %2 in library %3 not found.").arg(member, file, library)};
}

// Runs one statement on QSYS's database through SqliteConnection::runOnce. error and rows may each
// be null when the caller does not need them.
bool SourceFiles::runSystem(const QString &sql, const QVariantList &bindings, QList<QVariantList> *rows,
                            HostMessage *error) const
{
    ResultTable table;
    SqlError sqlError;
    if (!SqliteConnection::runOnce(m_storage.libraryPath(HostNames::systemLibrary), sql, bindings, &table, &sqlError)) {
        if (error)
            *error = failure(sqlError);
        return false;
    }
    if (rows)
        *rows = table.rows;
    return true;
}

// Source files made elsewhere (the sample library's) are known by their member column.
bool SourceFiles::isSourceFile(const QString &library, const QString &file) const
{
    QList<QVariantList> rows;
    // A file registered in HSSRCPF counts first; a failed read here falls through to the column
    // check.
    if (runSystem(QStringLiteral("SELECT 1 FROM HSSRCPF WHERE SPLIB = ? AND SPFILE = ?"), {library, file}, &rows, nullptr)
        && !rows.isEmpty())
        return true;
    ResultTable columns;
    SqlError ignored;
    return m_storage.libraries().contains(library)
           && SqliteConnection::runOnce(m_storage.libraryPath(library),
                                        QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = 'SRCMBR'"), {file},
                                        &columns, &ignored)
           && !columns.rows.isEmpty();
}

bool SourceFiles::memberExists(const QString &library, const QString &file, const QString &member) const
{
    // Each call reads both QSYS and the file's own table.
    return members(library, file).contains(member);
}

// The members added (empty ones too) and those that hold records.
QStringList SourceFiles::members(const QString &library, const QString &file) const
{
    // Declared members come from HSSRCMBR; a failed read leaves that part empty instead of failing
    // the call.
    QList<QVariantList> rows;
    QStringList names;
    if (runSystem(QStringLiteral("SELECT SMNAME FROM HSSRCMBR WHERE SMLIB = ? AND SMFILE = ?"), {library, file}, &rows,
                  nullptr)) {
        for (const QVariantList &row : rows)
            names << row.first().toString();
    }
    ResultTable filled;
    SqlError ignored;
    // Members that hold records come from the table itself; when it is no table, only declared
    // members are listed. A name on both sides appears once, so declared A and B with stored B and
    // C give A, B, C.
    if (const auto table = sourceTable(m_storage, library, file))
        SqliteConnection::runOnce(m_storage.libraryPath(library), QStringLiteral("SELECT DISTINCT SRCMBR FROM %1").arg(*table),
                                  {}, &filled, &ignored);
    for (const QVariantList &row : filled.rows)
        names << row.first().toString();
    names.removeDuplicates();
    names.sort();
    return names;
}

QStringList SourceFiles::lines(const QString &library, const QString &file, const QString &member) const
{
    ResultTable table;
    SqlError ignored;
    // No table, or a failed read, gives an empty list, the same as an empty member.
    if (const auto source = sourceTable(m_storage, library, file))
        SqliteConnection::runOnce(m_storage.libraryPath(library),
                                  QStringLiteral("SELECT SRCDTA FROM %1 WHERE SRCMBR = ? ORDER BY SRCSEQ").arg(*source),
                                  {member}, &table, &ignored);
    QStringList result;
    for (const QVariantList &row : table.rows)
        result << row.first().toString();
    return result;
}

bool SourceFiles::createFile(const QString &library, const QString &file, const QString &text,
                             HostMessage *error, int dataLength) const
{
    // Only the library's presence is checked here. An existing table of the name makes CREATE
    // TABLE fail, and that is reported as CPF5813 whatever the SQLite error was.
    if (!m_storage.libraries().contains(library)) {
        *error = {QStringLiteral("CPF9810"), QStringLiteral("Library %1 not found.").arg(library)};
        return false;
    }
    ResultTable ignored;
    SqlError sqlError;
    // SRCDTA is declared CHAR(n), with n from dataLength. The CHECK constraints refuse values that
    // are not text or are longer than n, since SQLite does not enforce declared widths itself.
    // With the default of 80, an 81-character line fails the LENGTH check.
    if (!SqliteConnection::runOnce(m_storage.libraryPath(library),
                                   QStringLiteral("CREATE TABLE %1 (SRCMBR CHAR(10) COLLATE RTRIM NOT NULL, "
                                                  "SRCSEQ NUMERIC(6,2) NOT NULL, SRCDAT NUMERIC(6,0) NOT NULL, "
                                                  "SRCDTA CHAR(%2) COLLATE RTRIM NOT NULL, "
                                                  "CONSTRAINT \"TEXT SRCDTA\" CHECK (typeof(SRCDTA) = 'text'), "
                                                  "CONSTRAINT \"LENGTH SRCDTA\" CHECK (length(SRCDTA) <= %2))")
                                       .arg(SqlQuoting::identifier(file))
                                       .arg(dataLength),
                                   {}, &ignored, &sqlError)) {
        *error = {QStringLiteral("CPF5813"), QStringLiteral("File %1 in library %2 already exists.").arg(file, library)};
        return false;
    }
    // A deleted file of this name left its rows behind: the new one starts afresh.
    const bool made =
        runSystem(QStringLiteral("DELETE FROM HSSRCMBR WHERE SMLIB = ? AND SMFILE = ?"), {library, file}, nullptr, error)
        && runSystem(QStringLiteral("INSERT OR REPLACE INTO HSSRCPF VALUES (?, ?)"), {library, file}, nullptr, error)
        && catalogueAsSourceFile(library, file, error);
    // If any step fails, cataloguing included, the new table and its QSYS rows are dropped, so the
    // name is free again; the error from the failed step stays in error.
    if (!made) {
        dropFile(library, file);
        return false;
    }
    // The description is written last; if it fails, false is returned but the file stays.
    return CatalogueFiles(m_storage).describe(library, file, {QStringLiteral("PF"), text, {}});
}

bool SourceFiles::removeMember(const QString &library, const QString &file, const QString &member) const
{
    // Only the declared HSSRCMBR row is deleted; the table's records are untouched.
    return runSystem(QStringLiteral("DELETE FROM HSSRCMBR WHERE SMLIB = ? AND SMFILE = ? AND SMNAME = ?"),
                     {library, file, member}, nullptr, nullptr);
}

bool SourceFiles::dropFile(const QString &library, const QString &file) const
{
    ResultTable ignored;
    SqlError sqlError;
    // The table goes first. Each later step runs only if the one before it succeeded, ending with
    // a catalogue refresh so the file leaves the catalogue.
    const bool dropped = SqliteConnection::runOnce(m_storage.libraryPath(library),
                                                   QStringLiteral("DROP TABLE IF EXISTS %1").arg(SqlQuoting::identifier(file)),
                                                   {}, &ignored, &sqlError);
    return dropped
           && runSystem(QStringLiteral("DELETE FROM HSSRCMBR WHERE SMLIB = ? AND SMFILE = ?"), {library, file}, nullptr,
                        nullptr)
           && runSystem(QStringLiteral("DELETE FROM HSSRCPF WHERE SPLIB = ? AND SPFILE = ?"), {library, file}, nullptr,
                        nullptr)
           && CatalogueFiles(m_storage).refresh();
}

int SourceFiles::dataLength(const QString &library, const QString &file) const
{
    // Reads the declared type of SRCDTA, so CHAR(132) gives 132. A missing table, a failed read or
    // any other declared type gives 80.
    const auto table = sourceTable(m_storage, library, file);
    ResultTable type;
    SqlError ignored;
    if (!table
        || !SqliteConnection::runOnce(m_storage.libraryPath(library),
                                      QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE name = 'SRCDTA'"),
                                      {file}, &type, &ignored)
        || type.rows.isEmpty())
        return DefaultDataLength;
    static const QRegularExpression declared(QStringLiteral("^CHAR\\((\\d+)\\)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = declared.match(type.rows.first().value(0).toString().trimmed());
    return match.hasMatch() ? match.captured(1).toInt() : DefaultDataLength;
}

// The catalogue describes the new table; it is a source file, not a data file.
bool SourceFiles::catalogueAsSourceFile(const QString &library, const QString &file, HostMessage *error) const
{
    // The refresh comes first so that the UPDATE finds the new file's QADBXREF row. A failed
    // refresh is reported as CPF3204 with its text.
    QString refreshError;
    if (!CatalogueFiles(m_storage).refresh(&refreshError)) {
        *error = {QStringLiteral("CPF3204"), refreshError};
        return false;
    }
    return runSystem(QStringLiteral("UPDATE QADBXREF SET DBXTYP = 'S' WHERE DBXLIB = ? AND DBXFIL = ?"),
                     {library, file}, nullptr, error);
}

void SourceFiles::forgetDeleted(const QList<SqlAuthorizer::Object> &touched, SqliteConnection *job) const
{
    QList<QVariantList> known;
    // If the known files cannot be read, nothing is forgotten.
    if (!knownFiles(job, &known))
        return;
    for (const QVariantList &row : std::as_const(known)) {
        const QString library = row.value(0).toString();
        const QString file = row.value(1).toString();
        // An empty list checks every known file; otherwise a file is checked only if both library
        // and object compare equal, with case counting.
        const bool named = touched.isEmpty() || std::any_of(touched.cbegin(), touched.cend(), [&](const auto &object) {
                               return object.library == library && object.object == file;
                           });
        // A file whose table still exists, or whose library cannot be read, keeps its rows.
        if (!named || !tableIsGone(m_storage, library, file))
            continue;
        // Failures of these deletes are not reported.
        runSystem(QStringLiteral("DELETE FROM HSSRCMBR WHERE SMLIB = ? AND SMFILE = ?"), {library, file}, nullptr, nullptr);
        runSystem(QStringLiteral("DELETE FROM HSSRCPF WHERE SPLIB = ? AND SPFILE = ?"), {library, file}, nullptr, nullptr);
    }
}

bool SourceFiles::knownFiles(SqliteConnection *job, QList<QVariantList> *files) const
{
    if (job) {
        // On a job's connection QSYS is attached by name like every library.
        const SqliteConnection::Trusted trusted(*job);
        ResultTable table;
        SqlError failure;
        // UNION yields each library and file once, whether the file is registered, has only
        // declared members, or both.
        if (job->run(QStringLiteral("SELECT SPLIB, SPFILE FROM QSYS.HSSRCPF UNION SELECT SMLIB, SMFILE FROM QSYS.HSSRCMBR"),
                     {}, &table, &failure)) {
            *files = table.rows;
            return true;
        }
    }
    // Reached without a job, or when the job's query failed: QSYS's own database is read instead.
    return runSystem(QStringLiteral("SELECT SPLIB, SPFILE FROM HSSRCPF UNION SELECT SMLIB, SMFILE FROM HSSRCMBR"), {},
                     files, nullptr);
}

bool SourceFiles::addMember(const QString &library, const QString &file, const QString &member, const QString &type,
                            HostMessage *error) const
{
    // The file must be a source file, either registered or recognised by its SRCMBR column. A
    // member that is declared, or that only holds records, counts as a duplicate.
    if (!isSourceFile(library, file)) {
        *error = fileNotFound(library, file);
        return false;
    }
    if (memberExists(library, file, member)) {
        *error = {QStringLiteral("CPF5812"),
                  QStringLiteral("Member %1 already exists in file %2 in library %3.").arg(member, file, library)};
        return false;
    }
    // The member's text starts empty.
    return runSystem(QStringLiteral("INSERT INTO HSSRCMBR VALUES (?, ?, ?, ?, '')"), {library, file, member, type},
                     nullptr, error);
}

bool SourceFiles::clearMember(const QString &library, const QString &file, const QString &member,
                              HostMessage *error) const
{
    // Both the table and the member must exist, either declared or holding records; if either is
    // missing the error is CPF9815. Only the records are deleted, and the member stays declared.
    const auto table = sourceTable(m_storage, library, file);
    if (!table || !memberExists(library, file, member)) {
        *error = memberNotFound(library, file, member);
        return false;
    }
    ResultTable ignored;
    SqlError sqlError;
    if (!SqliteConnection::runOnce(m_storage.libraryPath(library), QStringLiteral("DELETE FROM %1 WHERE SRCMBR = ?").arg(*table),
                                   {member}, &ignored, &sqlError)) {
        *error = failure(sqlError);
        return false;
    }
    return true;
}
