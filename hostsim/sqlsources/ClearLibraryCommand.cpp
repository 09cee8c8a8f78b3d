#include "hostsim/sqlsources/ClearLibraryCommand.h"

#include "hostsim/commands/HostCommand.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/sql/OwnRowsTable.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqlRunner.h"
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"

ClearLibraryCommand::ClearLibraryCommand(SqlRunner &sql, HostAuthority &authority)
    : m_sql(sql)
    , m_authority(authority)
{
}

bool ClearLibraryCommand::handles(const HostCommand &command)
{
    return command.name() == QLatin1String("CLRLIB");
}

// On the job's connection: with its user's authority unless trusted.
bool ClearLibraryCommand::execute(const QString &sql, const QVariantList &bindings, HostMessage *error)
{
    SqlError failure;
    ResultTable ignored;
    if (!m_sql.connection().run(sql, bindings, &ignored, &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    return true;
}

// The library's objects other than files, and its source files' members.
bool ClearLibraryCommand::forgetObjectsOf(const QString &library, HostMessage *error)
{
    const SqliteConnection::Trusted trusted(m_sql.connection());
    const QString objectsOfLibrary = QStringLiteral("DELETE FROM %1 WHERE LIBRARY = ?");
    return execute(objectsOfLibrary.arg(HostNames::dataLibrary + QStringLiteral(".YKOBJCAT")), {library}, error)
        && execute(objectsOfLibrary.arg(QStringLiteral("QSYS.HSOBJSQL")), {library}, error)
        && execute(objectsOfLibrary.arg(QStringLiteral("QSYS.HSQRYDEF")), {library}, error)
        && execute(QStringLiteral("DELETE FROM QSYS.HSSRCPF WHERE SPLIB = ?"), {library}, error)
        && execute(QStringLiteral("DELETE FROM QSYS.HSSRCMBR WHERE SMLIB = ?"), {library}, error);
}

bool ClearLibraryCommand::run(const HostCommand &command, HostMessage *error)
{
    const QString library = command.argument(QStringLiteral("LIB"), 0);
    const bool temporary = library == HostNames::tempLibrary;
    if (library == HostNames::systemLibrary || library == HostNames::programLibrary
        || library == HostNames::dataLibrary) {
        *error = {QStringLiteral("CPF2169"), QStringLiteral("Library %1 cannot be cleared.").arg(library)};
        return false;
    }
    if (!temporary && (!HostNames::isValidName(library) || !m_sql.libraries().contains(library))) {
        *error = {QStringLiteral("CPF2110"), QStringLiteral("Library %1 not found.").arg(library)};
        return false;
    }
    const QString schema = temporary ? QStringLiteral("temp") : library;
    ResultTable objects;
    SqlError failure;
    {
        const SqliteConnection::Trusted trusted(m_sql.connection());
        // Views first: a table goes with its indexes, and no view is left over a missing table.
        // The simulator's own tables of the job's QTEMP (its records' rows) stay.
        if (!m_sql.connection().run(QStringLiteral("SELECT type, name FROM %1.sqlite_master WHERE type IN ('view', "
                                                   "'table') AND name NOT LIKE 'sqlite_%' AND %2 ORDER BY type DESC")
                                        .arg(SqlQuoting::identifier(schema), OwnRowsTable::tempObjectsFilter()),
                                    {}, &objects, &failure)) {
            *error = SqlMessages::fromSqlite(failure);
            return false;
        }
    }
    // All or nothing: every object must be the user's to drop before any goes.
    for (const QVariantList &object : std::as_const(objects.rows)) {
        const QString name = object.at(1).toString().toUpper();
        if (!temporary && !m_authority.allows(m_sql.user(), ObjectOperation::Drop, library, name)) {
            *error = HostAuthority::refusal(library, name);
            return false;
        }
    }
    // Dropped as the job's user drops them: their owners and grants go, and the catalogue
    // follows, once the drops are committed (with the job's transaction when one is open).
    HostMessage refused;
    const bool cleared = m_sql.connection().allOrNothing(
        [&] {
            for (const QVariantList &object : std::as_const(objects.rows)) {
                const QString kind = object.at(0).toString() == QLatin1String("view") ? QStringLiteral("VIEW")
                                                                                      : QStringLiteral("TABLE");
                const QString name = SqlQuoting::qualified(schema, object.at(1).toString());
                if (!execute(QStringLiteral("DROP %1 %2").arg(kind, name), {}, &refused))
                    return false;
            }
            return temporary || forgetObjectsOf(library, &refused);
        },
        &failure);
    if (!cleared)
        *error = refused.id.isEmpty() ? SqlMessages::fromSqlite(failure) : refused;
    return cleared;
}
