/*
 * Answers YKLSTIPS. It collects the calling session's client address and every distinct non-empty
 * CLIENTIP recorded in YKRJOB into a set, so each address appears once. It then sends them sorted
 * as one-column rows. If the data library cannot be opened or the query fails, the message is sent
 * instead of rows.
 */
#include "hostsim/usage/ListAddressesProgram.h"

#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqlResult.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/usage/UsageStore.h"

#include <QSet>

#include <algorithm>

void ListAddressesProgram::run(ProgramCall &call, HostSession &session)
{
    QSet<QString> addresses;
    // The session's own address is listed even when usage tracking has recorded nothing.
    if (!session.clientAddress().isEmpty())
        addresses.insert(session.clientAddress());
    SqliteConnection db;
    SqlError failure;
    if (!db.open(session.context().storage().libraryPath(HostNames::dataLibrary), &failure)) {
        CallHelpers::sendMessage(call, SqlMessages::fromSqlite(failure));
        return;
    }
    ResultTable recorded;
    HostMessage error;
    if (!UsageStore(db).select(QStringLiteral("SELECT DISTINCT CLIENTIP FROM YKRJOB WHERE CLIENTIP <> ''"), {},
                               &recorded, &error)) {
        CallHelpers::sendMessage(call, error);
        return;
    }
    for (const QVariantList &row : std::as_const(recorded.rows))
        addresses.insert(row.value(0).toString().trimmed());
    QStringList sorted(addresses.begin(), addresses.end());
    std::sort(sorted.begin(), sorted.end());
    QList<QStringList> rows;
    for (const QString &address : std::as_const(sorted))
        rows << QStringList{address};
    CallHelpers::sendRows(call, {FieldDescription(QStringLiteral("IPADDRESS"), Wire::RemoteChar, 15)}, rows);
}
