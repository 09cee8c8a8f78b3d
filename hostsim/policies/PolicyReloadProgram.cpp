#include "hostsim/policies/PolicyReloadProgram.h"

#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"
#include "hostsim/storage/HostNames.h"

namespace {

bool isProfile(const QString &profile)
{
    return profile == QLatin1String("*ALL") || profile == QLatin1String("*PUBLIC") || HostNames::isValidName(profile);
}

} // namespace

void PolicyReloadProgram::addReloader(const QString &updateType, Reloader reloader)
{
    m_reloaders.append({updateType, std::move(reloader)});
}

void PolicyReloadProgram::run(ProgramCall &call, HostSession &session)
{
    const QString profile = call.text(QStringLiteral("PROFILE")).trimmed().toUpper();
    const QString type = call.text(QStringLiteral("UPDATETYPE")).trimmed().toUpper();
    static const QStringList types = {"SECURITY", "RESOURCES", "MONITOR", "*ALL"};
    if (!isProfile(profile) || !types.contains(type)) {
        CallHelpers::sendMessage(call, {QStringLiteral("CPF9898"),
                                        QStringLiteral("Policies of %1 for %2 cannot be updated: not a profile and "
                                                       "update type.")
                                            .arg(profile, type)});
        return;
    }
    for (const auto &[updateType, reload] : std::as_const(m_reloaders)) {
        if (type != updateType && type != QLatin1String("*ALL"))
            continue;
        QString error;
        if (!reload(session.sql().connection(), profile, &error))
            CallHelpers::sendMessage(call, {QStringLiteral("CPF9898"),
                                            QStringLiteral("Policies of %1 not updated: %2").arg(profile, error)});
    }
}
