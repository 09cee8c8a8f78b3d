#include "clientshell/SignOnQueries.h"

#include "hostaccess/SqlText.h"
#include "hostaccess/TBsComm.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireConstants.h"

namespace {

void defineText(TBsDescriptor &parms, const QString &name, int length, QString *variable,
                int usage)
{
    parms.DefineParm(name, Wire::LocalString, length, variable, Wire::RemoteChar, length, usage);
}

} // namespace

SignOnQueries::LevelReply SignOnQueries::exchangeLevels(TBsComm *connection,
                                                        const QString &clientLevel)
{
    QString pcLevel = clientLevel;
    QString as400Level, serverLevel, programLibrary, dataLibrary, patchLevel, patchDate;
    QString privProf = connection->UserId();
    qint32 returnCode = 0;

    TBsDescriptor parms;
    defineText(parms, QStringLiteral("PCLEVEL"), 11, &pcLevel, Wire::UsageIn);
    defineText(parms, QStringLiteral("AS400LEVEL"), 11, &as400Level, Wire::UsageOut);
    defineText(parms, QStringLiteral("SERVERLEVEL"), 11, &serverLevel, Wire::UsageOut);
    parms.DefineParm(QStringLiteral("RETURNCODE"), Wire::LocalLong, 4, &returnCode,
                     Wire::RemoteLong, 4, Wire::UsageOut);
    defineText(parms, QStringLiteral("PRIVPROF"), 11, &privProf, Wire::UsageOut);
    defineText(parms, QStringLiteral("PROGRAMLIBRARY"), 11, &programLibrary, Wire::UsageOut);
    defineText(parms, QStringLiteral("DATALIBRARY"), 11, &dataLibrary, Wire::UsageOut);
    defineText(parms, QStringLiteral("CUMEPATCHLEVEL"), 4, &patchLevel, Wire::UsageOut);
    defineText(parms, QStringLiteral("CUMEPATCHDATE"), 10, &patchDate, Wire::UsageOut);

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
