#include "hostsim/handlers/SignOnProgram.h"

#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"
#include "hostsim/users/UserStore.h"

#include <chrono>

void SignOnProgram::run(ProgramCall &call, HostSession &session)
{
    HostContext &context = session.context();
    const QString user = call.text(QStringLiteral("USERID")).trimmed().toUpper();
    // A job signs on once: its SQL, transaction, locks and authority are its user's.
    if (session.isSignedOn()) {
        call.sendServerMessage(QStringLiteral("CPF9898"),
                               QStringLiteral("Job %1 is already signed on as %2. Connect again to sign on as %3.")
                                   .arg(session.jobName(), session.userId(), user));
        return;
    }
    SignOnThrottle &throttle = context.signOnThrottle();
    // Answered at once, so that a peer guessing holds no connection waiting.
    if (const auto wait = throttle.remaining(user, session.clientAddress()); wait.count() > 0) {
        call.sendServerMessage(QStringLiteral("CPF9898"),
                               QStringLiteral("Sign-on of %1 from this address is refused for %2 more seconds after "
                                              "repeated wrong passwords.")
                                   .arg(user)
                                   .arg((wait.count() + 999) / 1000));
        return;
    }
    // Guesses only slow the security officer down: a disabled officer would lock the host out.
    const int attempts = context.authority().isSecurityOfficer(user) ? 0 : context.settings().signOnAttempts;
    const UserStore users(context.storage());
    switch (users.signOn(user, call.text(QStringLiteral("PW")), attempts, context.unwrittenSignOns())) {
    case UserStore::SignOn::Accepted:
        throttle.succeeded(user, session.clientAddress());
        session.setSignedOn(user);
        session.jobLog().add({QStringLiteral("CPIAD03"), QStringLiteral("User %1 signed on to job %2.")
                                                             .arg(user, session.jobName())},
                             QStringLiteral("*INFO"));
        return;
    case UserStore::SignOn::Disabled:
        // Only the right password learns it.
        call.sendServerMessage(QStringLiteral("CPF22E3"), QStringLiteral("User profile %1 is disabled.").arg(user));
        return;
    case UserStore::SignOn::Unavailable:
        call.sendServerMessage(QStringLiteral("CPF9898"),
                               QStringLiteral("Sign-on of %1 could not be checked: the user profiles cannot be read or "
                                              "changed. Try again later.")
                                   .arg(user));
        return;
    case UserStore::SignOn::Refused:
        throttle.failed(user, session.clientAddress());
        // The same answer for an unknown user, a disabled one and a wrong password.
        call.sendServerMessage(QStringLiteral("CPF22E2"),
                               QStringLiteral("Password not correct for user profile %1.").arg(user));
        return;
    }
}
