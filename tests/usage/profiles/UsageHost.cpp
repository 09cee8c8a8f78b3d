/*
 * Gives usage-profile tests a signed-on client to the host simulator and shortcuts that create
 * profiles, run one collection, seed schedule rows and clear the tables between tests. The
 * constructor adds the session user, connects and signs on, keeping the outcome in m_ready.
 * Commands go through the client, while SQL runs directly on the simulator in its data library
 * through value().
 */
#include "tests/usage/profiles/UsageHost.h"

#include "tests/fixtures/HostFixture.h"
#include "tests/hostsim/HostClient.h"

#include "hostaccess/SqlText.h"
#include "hostsim/HostSimulator.h"

namespace {

const QString sessionUser = QStringLiteral("USAGEADM");
const QString sessionPassword = QStringLiteral("usage-Pw1");

const QStringList definitionTables = {
    QStringLiteral("YKDBPROF"),   QStringLiteral("YKFILTER"),  QStringLiteral("YKFILTPROF"),
    QStringLiteral("YKJOBNAME"),  QStringLiteral("YKJOBUSER"), QStringLiteral("YKCURUSER"),
    QStringLiteral("YKIPADDRSS"), QStringLiteral("YKFILTFILE"), QStringLiteral("YKTHRESHLD"),
    QStringLiteral("YKPRFJOB"),
};

} // namespace

UsageHost::UsageHost(HostSimulator &host)
    : m_host(host)
    , m_client(std::make_unique<HostClient>())
{
    // The && chain stops at the first failure: a failed user add skips connecting, a failed
    // connect skips sign-on, and m_ready is then false.
    m_ready = m_host.addUser(sessionUser, sessionPassword) && m_client->connectTo(m_host.port())
              && m_client->signOn(sessionUser, sessionPassword);
}

UsageHost::~UsageHost() = default;

// A context in which every privilege and PTF check passes and activating a view yields no widget.
ToolContext UsageHost::environment(TBsComm *connection)
{
    ToolContext environment;
    environment.connection = connection;
    environment.programLibrary = HostSimulator::programLibrary();
    environment.dataLibrary = HostSimulator::dataLibrary();
    environment.as400Version = QStringLiteral("V07R04M00");
    environment.assistLevel = QStringLiteral("NORMAL");
    environment.checkPriv = [](const QString &) { return true; };
    environment.checkPtf = [](const QString &, const QString &) { return true; };
    environment.activateView = [](const QString &) -> QWidget * { return nullptr; };
    return environment;
}

QString UsageHost::command(const QString &text)
{
    // All messages the command returned joined with "|"; empty when there are none.
    return m_client->command(text).messages.join(u'|');
}

qint64 UsageHost::createProfile(const QString &name, const QString &type)
{
    command(QStringLiteral("YKPGM/CRTPRF PRF('%1')  PRFTYPE(%2)").arg(SqlText::escaped(name), type));
    // The id is read back by the profile's name; if no row matches, value() gives an invalid
    // QVariant, and toLongLong() then gives 0.
    return value(QStringLiteral("SELECT DBID FROM YKDBPROF WHERE DBNAME = ") + SqlText::quoted(name)).toLongLong();
}

void UsageHost::collectOnce(qint64 profileId)
{
    // Start and then end for the same profile id, each called with the same second parameter.
    command(QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(profileId));
    command(QStringLiteral("CALL PGM(YKPGM/YKPRFEND) PARM('%1' '-1')").arg(profileId));
}

void UsageHost::removeProfiles()
{
    // Profiles are ended and reports cleared before their definition rows are deleted.
    command(QStringLiteral("YKPGM/ENDPRF PROFILE(*ALL)"));
    command(QStringLiteral("YKPGM/CLRREP"));
    // Every definition table is emptied with its own DELETE; errors come back from value() and are
    // not checked here.
    for (const QString &table : definitionTables)
        value(QStringLiteral("DELETE FROM ") + table);
}

// Schedule rows 7 (start) and 8 (end) of entry YKCOLLECT; the start has run when the
// sample has its end entry.
void UsageHost::addScheduleSample(qint64 profileId, bool withEnd)
{
    for (int id : {7, 8}) {
        value(QStringLiteral("INSERT INTO YKSCD VALUES (%1, 'DBCOLLECT', 'YKCOLLECT', '*ONCE', '', '12/31/26', "
                             "'01:00:00', '', 'YKTCP', 'YKPGM', '', '', '', '', 'CALL PGM(YKPGM/YKPRFSTR)', '')")
                  .arg(id));
    }
    // Links profileId to start row 7 and end row 8; withEnd is stored as 1 or 0 in the fifth
    // column.
    value(QStringLiteral("INSERT INTO YKDTACOL VALUES (%1, 0, 7, 8, %2, 0)").arg(profileId).arg(withEnd ? 1 : 0));
}

void UsageHost::removeScheduleSamples()
{
    // YKDTACOL goes first because its rows refer to the schedule rows deleted next.
    value(QStringLiteral("DELETE FROM YKDTACOL"));
    value(QStringLiteral("DELETE FROM YKSCD"));
}

QVariant UsageHost::value(const QString &sql)
{
    const QueryResult result = m_host.query(HostSimulator::dataLibrary(), sql);
    // A failed statement returns its error text in place of a value, so callers comparing a result
    // see the message.
    if (!result.ok)
        return result.error;
    // First column of the first row; a statement with no rows, such as INSERT or DELETE, gives an
    // invalid QVariant.
    return result.rows.isEmpty() ? QVariant() : result.rows.first().value(0);
}
