/*
 * Serves YKAUDOPR: reads PROFILE and UPDATETYPE from the call, checks them, and asks the shared
 * PolicyBooks to reload. Each failure is reported to the caller as its own CPF9898 message. The
 * guards share the same PolicyBooks, so a reload here changes what they enforce and whether they
 * refuse for unread books.
 */
#include "hostsim/policies/PolicyReloadProgram.h"

#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"
#include "hostsim/storage/HostNames.h"

namespace {

bool isProfile(const QString &profile)
{
    // "*ALL" and "*PUBLIC" are accepted in addition to the names HostNames accepts.
    return profile == QLatin1String("*ALL") || profile == QLatin1String("*PUBLIC") || HostNames::isValidName(profile);
}

} // namespace

PolicyReloadProgram::PolicyReloadProgram(std::shared_ptr<PolicyBooks> books)
    : m_books(std::move(books))
{
}

void PolicyReloadProgram::addReloader(const QString &updateType, PolicyBooks::Reloader reloader)
{
    m_books->add(updateType, std::move(reloader));
}

void PolicyReloadProgram::run(ProgramCall &call, HostSession &session)
{
    // Trimmed and upper-cased to match the profiles that PolicyBook's rows and the reload's
    // PROFILE condition compare against.
    const QString profile = call.text(QStringLiteral("PROFILE")).trimmed().toUpper();
    const QString type = call.text(QStringLiteral("UPDATETYPE")).trimmed().toUpper();
    static const QStringList types = {"SECURITY", "RESOURCES", "MONITOR", "*ALL"};
    // Bad input sends one message and reloads nothing.
    if (!isProfile(profile) || !types.contains(type)) {
        CallHelpers::sendMessage(call, {QStringLiteral("CPF9898"),
                                        QStringLiteral("Policies of %1 for %2 cannot be updated: not a profile and "
                                                       "update type.")
                                            .arg(profile, type)});
        return;
    }
    QStringList failures;
    // The returned bool is not used; the caller gets one message per line in failures and none
    // when every book was read.
    m_books->reload(session.context().storage(), type, profile, &failures);
    for (const QString &failure : std::as_const(failures))
        CallHelpers::sendMessage(call, {QStringLiteral("CPF9898"), failure});
}
