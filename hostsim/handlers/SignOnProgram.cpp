#include "hostsim/handlers/SignOnProgram.h"

#include "hostsim/HostContext.h"
#include "hostsim/HostSession.h"
#include "hostsim/ProgramCall.h"
#include "hostsim/UserStore.h"

#include <chrono>
#include <thread>

void SignOnProgram::run(ProgramCall &call, HostSession &session)
{
    HostContext &context = session.context();
    const QString user = call.text(QStringLiteral("USERID")).trimmed().toUpper();
    if (UserStore(context.storage()).verify(user, call.text(QStringLiteral("PW")))) {
        context.signOnSucceeded(user);
        session.setSignedOn(user);
        session.jobLog().add({QStringLiteral("CPIAD03"), QStringLiteral("User %1 signed on to job %2.")
                                                             .arg(user, session.jobName())},
                             QStringLiteral("*INFO"));
        return;
    }
    // The same answer for an unknown user as for a wrong password.
    std::this_thread::sleep_for(std::chrono::milliseconds(context.signOnFailed(user)));
    call.sendServerMessage(QStringLiteral("CPF22E2"),
                           QStringLiteral("Password not correct for user profile %1.").arg(user));
}
