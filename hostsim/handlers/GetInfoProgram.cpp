/*
 * Answers the level exchange. It reads the system values table once into a name-to-value map and
 * reports the OS, server and PTF levels from it. It compares the caller's PCLEVEL with the newest
 * client level. It picks the privilege profile from the YKPRIVUSR rows of the user or of its
 * group, and the library names come from HostNames.
 */
#include "hostsim/handlers/GetInfoProgram.h"

#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/users/UserStore.h"

#include <QHash>

namespace {

// Return code telling the client that a newer client level exists.
constexpr qint64 NewerClientAvailable = 99;

QHash<QString, QString> systemValues(SqliteConnection &connection)
{
    ResultTable rows;
    SqlError failure;
    connection.run(QStringLiteral("SELECT NAME, VALUE FROM QSYS.HSSYSVAL"), {}, &rows, &failure);
    QHash<QString, QString> values;
    // A later row with a duplicate NAME replaces the earlier one, since QHash::insert overwrites.
    for (const QVariantList &row : rows.rows)
        values.insert(row.at(0).toString(), row.at(1).toString());
    return values;
}

// Named as the host's gate reads the rows: a row of 'alice' is ALICE's.
bool hasPrivilegeRows(SqliteConnection &connection, const QString &profile)
{
    ResultTable rows;
    SqlError failure;
    // USERID is trimmed and upper-cased before the comparison but the profile is not, so a match
    // needs the profile passed already in upper case without blanks.
    connection.run(QStringLiteral("SELECT 1 FROM %1.YKPRIVUSR WHERE UPPER(TRIM(USERID)) = ? LIMIT 1")
                       .arg(HostNames::dataLibrary),
                   {profile}, &rows, &failure);
    return !rows.rows.isEmpty();
}

QString privilegeProfile(HostSession &session)
{
    SqliteConnection &connection = session.sql().connection();
    const QString user = session.userId();
    const QString group = UserStore(session.context().storage()).profile(user).group;
    // The group applies only when the user has no rows, has a group, and that group has rows;
    // otherwise the user is reported even when neither has rows. Short-circuiting runs the group
    // query only when both earlier tests fail.
    if (hasPrivilegeRows(connection, user) || group.isEmpty() || !hasPrivilegeRows(connection, group))
        return user;
    return group;
}

} // namespace

void GetInfoProgram::run(ProgramCall &call, HostSession &session)
{
    const QHash<QString, QString> values = systemValues(session.sql().connection());
    const QString serverLevel = values.value(QStringLiteral("SERVERLEVEL"));
    // With no CLIENTLEVEL row, the newest client level is the server level itself.
    const QString newestClient = values.value(QStringLiteral("CLIENTLEVEL"), serverLevel);
    const QString clientLevel = call.text(QStringLiteral("PCLEVEL")).trimmed();
    call.setOutput(QStringLiteral("AS400LEVEL"), values.value(QStringLiteral("OSLEVEL")));
    call.setOutput(QStringLiteral("SERVERLEVEL"), serverLevel);
    // Levels compare as strings, character by character: PCLEVEL "A9" against "B1" gives 99, while
    // "9.1" against "10.0" gives 0 because '9' sorts after '1'.
    call.setOutput(QStringLiteral("RETURNCODE"), clientLevel < newestClient ? NewerClientAvailable : 0);
    call.setOutput(QStringLiteral("PRIVPROF"), privilegeProfile(session));
    call.setOutput(QStringLiteral("PROGRAMLIBRARY"), HostNames::programLibrary);
    call.setOutput(QStringLiteral("DATALIBRARY"), HostNames::dataLibrary);
    call.setOutput(QStringLiteral("CUMEPATCHLEVEL"), values.value(QStringLiteral("PTFLEVEL")));
    call.setOutput(QStringLiteral("CUMEPATCHDATE"), values.value(QStringLiteral("PTFDATE")));
}
