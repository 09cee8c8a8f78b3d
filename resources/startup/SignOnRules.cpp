/*
 * Refuses servers below a fixed minimum level: serverRefusal returns an explanatory message for a
 * lower level, or an empty string for an acceptable one.
 */
#include "resources/startup/SignOnRules.h"

QString SignOnRules::minimumServerLevel()
{
    return QStringLiteral("DBA2.5.000");
}

QString SignOnRules::serverRefusal(const QString &serverLevel)
{
    // The levels are compared as strings, character by character.
    if (serverLevel >= minimumServerLevel())
        return QString();
    return QStringLiteral("ardova/RESOURCES requires the Quillantrex server to be version ") + minimumServerLevel()
           + QStringLiteral(" or higher. This iSeries is currently at version ") + serverLevel
           + QStringLiteral(". You must either install an updated Quillantrex Server on your iSeries or connect to a "
                            "different system.");
}
