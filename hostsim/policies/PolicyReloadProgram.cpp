#include "hostsim/policies/PolicyReloadProgram.h"

#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/policies/PolicyBook.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"
#include "hostsim/storage/HostNames.h"

namespace {

bool isProfile(const QString &profile)
{
    return profile == QLatin1String("*ALL") || profile == QLatin1String("*PUBLIC") || HostNames::isValidName(profile);
}

} // namespace

PolicyReloadProgram::PolicyReloadProgram(std::shared_ptr<PolicyBook> book) : m_book(std::move(book)) {}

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
    if (type != QLatin1String("SECURITY") && type != QLatin1String("*ALL"))
        return;
    QString error;
    if (!m_book->reload(session.sql().connection(), profile, &error))
        CallHelpers::sendMessage(call, {QStringLiteral("CPF9898"),
                                        QStringLiteral("Policies of %1 not updated: %2").arg(profile, error)});
}
