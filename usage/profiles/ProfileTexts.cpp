/*
 * Maps a profile's DBSTATUS and PRFTYPE codes to the texts and flags the profile list uses.
 */
#include "usage/profiles/ProfileTexts.h"

QString ProfileTexts::statusText(const QString &dbStatus)
{
    // Only an exact "0" shows as Not active, so a blank or any other code shows as Active even
    // though isActive accepts only "1".
    return dbStatus == QLatin1String("0") ? QStringLiteral("Not active") : QStringLiteral("Active");
}

QString ProfileTexts::typeText(const QString &profileType)
{
    if (profileType == QLatin1String("A"))
        return QStringLiteral("All database activity");
    if (profileType == QLatin1String("J"))
        return QStringLiteral("Job-based activity");
    if (profileType == QLatin1String("I"))
        return QStringLiteral("Imported data");
    if (profileType == QLatin1String("O"))
        return QStringLiteral("Interactive job start");
    return QStringLiteral("Unknown Source");
}

bool ProfileTexts::isActive(const QString &dbStatus)
{
    return dbStatus == QLatin1String("1");
}

bool ProfileTexts::isFixedType(const QString &profileType)
{
    return profileType == QLatin1String("I") || profileType == QLatin1String("O");
}
