#include "hostsim/handlers/ListUsersProgram.h"

#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"
#include "hostsim/users/UserStore.h"

namespace {

bool inSubset(const UserProfile &profile, const QString &subset)
{
    if (subset == QLatin1String("*USER") || subset == QLatin1String("*ALL"))
        return true;
    if (subset == QLatin1String("*GROUP"))
        return profile.isGroup;
    if (subset.startsWith(u'*'))
        return false;
    return profile.group == subset;
}

} // namespace

void ListUsersProgram::run(ProgramCall &call, HostSession &session)
{
    const QString subset = call.text(QStringLiteral("SUBSET")).trimmed().toUpper();
    QList<QStringList> rows;
    if (!call.hasParameter(QStringLiteral("CONFIG"))) {
        for (const UserProfile &profile : UserStore(session.context().storage()).profiles()) {
            if (inSubset(profile, subset))
                rows << QStringList{profile.name, profile.isGroup ? QStringLiteral("Y") : QStringLiteral("N"),
                                    profile.text};
        }
    }
    CallHelpers::sendRows(call,
                          {FieldDescription(QStringLiteral("PROFILE"), Wire::RemoteChar, 10),
                           FieldDescription(QStringLiteral("GRPIND"), Wire::RemoteChar, 1),
                           FieldDescription(QStringLiteral("DESC"), Wire::RemoteChar, 50)},
                          rows);
}
