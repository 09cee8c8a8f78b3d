/*
 * Runs the two host reads of sign-on, the level exchange through LevelExchange and the privilege
 * rows through a SELECT, on the caller's connection. Both results come back as values, and the
 * caller decides whether to refuse.
 */
#include "clientshell/SignOnQueries.h"

#include "hostaccess/HostQuery.h"
#include "hostaccess/SqlText.h"
#include "hostaccess/TBsComm.h"
#include "hostaccess/TBsResults.h"

SignOnQueries::LevelReply SignOnQueries::exchangeLevels(TBsComm *connection,
                                                        const QString &clientLevel)
{
    LevelExchange exchange(clientLevel, connection->UserId());
    const std::unique_ptr<TBsResults> results = HostQuery::call(connection, LevelExchange::program(), exchange.parms());
    // The failure flags travel in the reply, so the caller can tell whether the host's box was
    // already shown.
    return exchange.reply(*connection, results->callFailed(), results->failureShown());
}

std::optional<QList<PrivilegeGate::Row>> SignOnQueries::privileges(TBsComm *connection,
                                                                   const QString &profile)
{
    // The profile passes through SqlText::quoted before it joins the SQL text.
    const std::unique_ptr<TBsResults> found = HostQuery::select(
        connection, QStringLiteral("SELECT * FROM YKPRIVUSR WHERE USERID = ") + SqlText::quoted(profile));
    const TBsResults &results = *found;

    // A dropped connection or a failed call gives nothing; a profile without rows gives an empty
    // list.
    if (!connection->Connected() || results.callFailed())
        return std::nullopt;
    QList<PrivilegeGate::Row> rows;
    for (int i = 0; i < results.rowCount(); ++i)
        rows.append({results.GetValue(QStringLiteral("PRIVTYPE"), i),
                     results.GetValue(QStringLiteral("AUTH"), i)});
    return rows;
}
