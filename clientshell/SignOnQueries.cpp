#include "clientshell/SignOnQueries.h"

#include "hostaccess/SqlText.h"
#include "hostaccess/TBsComm.h"
#include "hostaccess/TBsResults.h"

SignOnQueries::LevelReply SignOnQueries::exchangeLevels(TBsComm *connection,
                                                        const QString &clientLevel)
{
    LevelExchange exchange(clientLevel, connection->UserId());
    TBsResults results;
    results.BsComm = connection;
    results.PgmName = LevelExchange::program();
    results.LibName = QStringLiteral("*LIBL");
    results.Parms = &exchange.parms();
    results.Refresh();
    return exchange.reply(*connection, results.callFailed(), results.failureShown());
}

std::optional<QList<PrivilegeGate::Row>> SignOnQueries::privileges(TBsComm *connection,
                                                                   const QString &profile)
{
    TBsResults results;
    results.BsComm = connection;
    results.SqlPath = true;
    results.SqlStmt =
        QStringLiteral("SELECT * FROM YKPRIVUSR WHERE USERID = ") + SqlText::quoted(profile);
    results.Refresh();

    if (!connection->Connected() || results.callFailed())
        return std::nullopt;
    QList<PrivilegeGate::Row> rows;
    for (int i = 0; i < results.rowCount(); ++i)
        rows.append({results.GetValue(QStringLiteral("PRIVTYPE"), i),
                     results.GetValue(QStringLiteral("AUTH"), i)});
    return rows;
}
