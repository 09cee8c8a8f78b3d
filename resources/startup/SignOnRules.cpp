#include "resources/startup/SignOnRules.h"

namespace {

const QString lastLevelWithoutPrivileges = QStringLiteral("DBA1.0.001");

SignOnRules::Decision refused(QStringList messages, const QString &message)
{
    return {false, true, messages << message};
}

} // namespace

QString SignOnRules::clientLevel()
{
    return QStringLiteral("DBA4.0.001");
}

QString SignOnRules::minimumServerLevel()
{
    return QStringLiteral("DBA2.5.000");
}

QString SignOnRules::serverRefusal(const QString &serverLevel)
{
    if (serverLevel >= minimumServerLevel())
        return QString();
    return QStringLiteral("ardova/RESOURCES requires the Quillantrex server to be version ") + minimumServerLevel()
           + QStringLiteral(" or higher. This iSeries is currently at version ") + serverLevel
           + QStringLiteral(". You must either install an updated Quillantrex Server on your iSeries or connect to a "
                            "different system.");
}

bool SignOnRules::readsPrivileges(const QString &serverLevel)
{
    return serverLevel > lastLevelWithoutPrivileges;
}

SignOnRules::Decision SignOnRules::decide(const Facts &facts)
{
    QStringList messages;
    if (facts.returnCode == 99)
        messages << QStringLiteral("A newer version of the Pilvaro client is available.  Install the latest version "
                                   "to ensure proper operation.");
    else if (facts.returnCode > 0)
        return refused(messages, QStringLiteral("An error occurred while exchanging information with the server.  "
                                                "Check the iSeries joblog for more information.  The error code is ")
                                     + QString::number(facts.returnCode) + u'.');
    if (const QString refusal = serverRefusal(facts.serverLevel); !refusal.isEmpty())
        return refused(messages, refusal);
    if (readsPrivileges(facts.serverLevel)) {
        if (!facts.privileges)
            return refused(messages, QStringLiteral("The privileges of this user could not be read.  Check the "
                                                    "AS/400 joblog for more information."));
        PrivilegeGate gate;
        gate.setServerVersion(facts.serverLevel);
        gate.setRows(*facts.privileges);
        if (!gate.CheckPriv(QStringLiteral("CONNECT")) && facts.user != QLatin1String("QSECOFR"))
            return refused(messages, QStringLiteral("You are not authorized to use Pilvaro on this system.  Contact "
                                                    "your administrator for authorization."));
    }
    return {true, false, messages};
}
