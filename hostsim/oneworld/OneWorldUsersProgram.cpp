/*
 * Extends YKLSTUSR with OneWorld requests. run sends CONFIG calls to configure, SUBSET *ONEWORLD
 * to the listing of the system library's F0092, and every other call to the program it wraps. Both
 * OneWorld paths answer with rows shaped by userFields, or with one host message on failure.
 */
#include "hostsim/oneworld/OneWorldUsersProgram.h"

#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/oneworld/OneWorldSettings.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostStorage.h"

namespace {

// Each answer row has PROFILE (10 characters), GRPIND (1) and DESC (50).
const QList<FieldDescription> userFields = {FieldDescription(QStringLiteral("PROFILE"), Wire::RemoteChar, 10),
                                            FieldDescription(QStringLiteral("GRPIND"), Wire::RemoteChar, 1),
                                            FieldDescription(QStringLiteral("DESC"), Wire::RemoteChar, 50)};

void listOneWorldUsers(ProgramCall &call, const HostContext &host)
{
    const bool members = call.hasParameter(QStringLiteral("JDEGROUP"));
    // With JDEGROUP, the query lists the users of that group by name with GRPIND N. Without it, it
    // lists each distinct non-empty group once with GRPIND Y and an empty DESC. With the seeded
    // table this gives two group rows, because the user with an empty group is left out.
    const QString sql = members ? QStringLiteral("SELECT ULUSER, 'N', ULDESC FROM F0092 WHERE ULUGRP = ? ORDER BY ULUSER")
                                : QStringLiteral("SELECT DISTINCT ULUGRP, 'Y', '' FROM F0092 WHERE ULUGRP <> '' "
                                                 "ORDER BY ULUGRP");
    ResultTable table;
    SqlError failure;
    if (!SqliteConnection::runOnce(host.storage().libraryPath(OneWorldUsersProgram::systemLibrary()), sql,
                                   members ? QVariantList{call.text(QStringLiteral("JDEGROUP")).trimmed().toUpper()}
                                           : QVariantList{},
                                   &table, &failure)) {
        CallHelpers::sendMessage(call, SqlMessages::fromSqlite(failure));
        return;
    }
    QList<QStringList> rows;
    for (const QVariantList &row : std::as_const(table.rows))
        rows << QStringList{row.at(0).toString().trimmed(), row.at(1).toString(), row.at(2).toString().trimmed()};
    CallHelpers::sendRows(call, userFields, rows);
}

void configure(ProgramCall &call, HostSession &session, const QString &request)
{
    const OneWorldSettings settings(session.context());
    OneWorldSettings::Values values;
    HostMessage error;
    if (!settings.read(&values, &error)) {
        CallHelpers::sendMessage(call, error);
        return;
    }
    QList<QStringList> rows;
    if (request == QLatin1String("CHECKCONFIGURATION")) {
        // CHECKCONFIGURATION answers with no rows when no security library is stored; with library
        // L and file F it answers with one row whose DESC is L/F.
        if (!values.securityLibrary.isEmpty())
            rows << QStringList{QStringLiteral("ALREADYSET"), QStringLiteral("N"),
                                values.securityLibrary + u'/' + values.securityFile};
    } else if (request == QLatin1String("CONFIGURATION")) {
        values.securityLibrary = call.text(QStringLiteral("JDELIB")).trimmed().toUpper();
        values.securityFile = call.text(QStringLiteral("JDETABLE")).trimmed().toUpper();
        // The other fields come from read and are ignored by write for this part; a successful
        // store answers with zero rows.
        if (!settings.write(session.requestUser(), OneWorldSettings::Part::SecurityFile, values, &error)) {
            CallHelpers::sendMessage(call, error);
            return;
        }
    } else {
        CallHelpers::sendMessage(call, {QStringLiteral("CPD0084"), QStringLiteral("CONFIG %1 not valid.").arg(request)});
        return;
    }
    CallHelpers::sendRows(call, userFields, rows);
}

} // namespace

OneWorldUsersProgram::OneWorldUsersProgram(std::shared_ptr<HostProgram> hostUsers) : m_hostUsers(std::move(hostUsers)) {}

QString OneWorldUsersProgram::systemLibrary()
{
    return QStringLiteral("JDESYS");
}

void OneWorldUsersProgram::run(ProgramCall &call, HostSession &session)
{
    // CONFIG takes precedence, so a call with both CONFIG and SUBSET is handled as configuration.
    if (call.hasParameter(QStringLiteral("CONFIG")))
        configure(call, session, call.text(QStringLiteral("CONFIG")).trimmed().toUpper());
    else if (call.text(QStringLiteral("SUBSET")).trimmed().toUpper() == QLatin1String("*ONEWORLD"))
        listOneWorldUsers(call, session.context());
    else
        m_hostUsers->run(call, session);
}
