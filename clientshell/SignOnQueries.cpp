#include "clientshell/SignOnQueries.h"

#include "hostaccess/SqlText.h"
#include "hostaccess/TBsComm.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireConstants.h"

SignOnQueries::LevelReply SignOnQueries::exchangeLevels(TBsComm *connection,
                                                        const QString &clientLevel)
{
    QString pcLevel = clientLevel;
    QString as400Level, serverLevel, programLibrary, dataLibrary, patchLevel, patchDate;
    QString privProf = connection->UserId();
    qint32 returnCode = 0;

    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("PCLEVEL"), &pcLevel, Wire::RemoteChar, 11, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("AS400LEVEL"), &as400Level,
                     Wire::RemoteChar, 11, Wire::UsageOut);
    parms.DefineParm(QStringLiteral("SERVERLEVEL"), &serverLevel,
                     Wire::RemoteChar, 11, Wire::UsageOut);
    parms.DefineParm(QStringLiteral("RETURNCODE"), &returnCode,
                     Wire::RemoteLong, 4, Wire::UsageOut);
    parms.DefineParm(QStringLiteral("PRIVPROF"), &privProf, Wire::RemoteChar, 11, Wire::UsageOut);
    parms.DefineParm(QStringLiteral("PROGRAMLIBRARY"), &programLibrary,
                     Wire::RemoteChar, 11, Wire::UsageOut);
    parms.DefineParm(QStringLiteral("DATALIBRARY"), &dataLibrary,
                     Wire::RemoteChar, 11, Wire::UsageOut);
    parms.DefineParm(QStringLiteral("CUMEPATCHLEVEL"), &patchLevel,
                     Wire::RemoteChar, 4, Wire::UsageOut);
    parms.DefineParm(QStringLiteral("CUMEPATCHDATE"), &patchDate,
                     Wire::RemoteChar, 10, Wire::UsageOut);

    TBsResults results;
    results.BsComm = connection;
    results.PgmName = QStringLiteral("YKGETINF");
    results.LibName = QStringLiteral("*LIBL");
    results.Parms = &parms;
    results.Refresh();

    LevelReply reply;
    reply.levels = {as400Level.trimmed(),     serverLevel.trimmed(), programLibrary.trimmed(),
                    dataLibrary.trimmed(),    patchLevel.trimmed(),  patchDate.trimmed()};
    reply.privProf = privProf.trimmed();
    reply.returnCode = returnCode;
    // Only the call's own status tells: a host may fill the levels and still fail.
    reply.answered = connection->Connected() && !results.callFailed();
    return reply;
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
