#include "tests/usage/profiles/UsageHost.h"

#include "tests/hostaccess/HostFixture.h"
#include "tests/hostsim/HostClient.h"

#include "hostaccess/SqlText.h"
#include "hostsim/HostSimulator.h"

namespace {

const QString sessionUser = QStringLiteral("USAGEADM");
const QString sessionPassword = QStringLiteral("usage-Pw1");

// The schedule tables of a profile, as far as the profile window reads them; made
// only where the host has none of its own.
const QStringList scheduleTables = {
    QStringLiteral("CREATE TABLE YKDTACOL (DBID INTEGER, STARTID INTEGER, ENDID INTEGER, STARTSTS INTEGER)"),
    QStringLiteral("CREATE TABLE YKSCDID (SCDID INTEGER, SCDNAME CHAR(10), SCDNBR CHAR(6))"),
    QStringLiteral("CREATE VIEW YKVDSCD AS SELECT DBID, STARTID, ENDID FROM YKDTACOL"),
};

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
    if (!m_host.query(HostSimulator::dataLibrary(), QStringLiteral("SELECT COUNT(*) FROM YKVDSCD")).ok) {
        for (const QString &statement : scheduleTables)
            m_host.query(HostSimulator::dataLibrary(), statement);
    }
    m_ready = m_host.addUser(sessionUser, sessionPassword) && m_client->connectTo(m_host.port())
              && m_client->signOn(sessionUser, sessionPassword);
}

UsageHost::~UsageHost() = default;

UsageEnvironment UsageHost::environment()
{
    UsageEnvironment environment;
    environment.programLibrary = HostSimulator::programLibrary();
    environment.dataLibrary = HostSimulator::dataLibrary();
    environment.as400Version = QStringLiteral("V07R04M00");
    environment.assistLevel = QStringLiteral("NORMAL");
    environment.checkPriv = [](const QString &) { return true; };
    environment.checkPtf = [](const QString &, const QString &) { return true; };
    environment.activateView = [](const QString &) {};
    return environment;
}

QString UsageHost::command(const QString &text)
{
    return m_client->command(text).messages.join(u'|');
}

qint64 UsageHost::createProfile(const QString &name, const QString &type)
{
    command(QStringLiteral("YKPGM/CRTPRF PRF('%1')  PRFTYPE(%2)").arg(SqlText::escaped(name), type));
    return value(QStringLiteral("SELECT DBID FROM YKDBPROF WHERE DBNAME = ") + SqlText::quoted(name)).toLongLong();
}

void UsageHost::collectOnce(qint64 profileId)
{
    command(QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(profileId));
    command(QStringLiteral("CALL PGM(YKPGM/YKPRFEND) PARM('%1' '-1')").arg(profileId));
}

void UsageHost::removeProfiles()
{
    command(QStringLiteral("YKPGM/ENDPRF PROFILE(*ALL)"));
    command(QStringLiteral("YKPGM/CLRREP"));
    for (const QString &table : definitionTables)
        value(QStringLiteral("DELETE FROM ") + table);
}

void UsageHost::addScheduleSample(qint64 profileId, bool withEnd)
{
    value(QStringLiteral("INSERT INTO YKDTACOL VALUES (%1, 7, %2, 1)").arg(profileId).arg(withEnd ? 7 : 8));
    value(QStringLiteral("INSERT INTO YKSCDID VALUES (7, 'YKCOLLECT', '000042')"));
}

void UsageHost::removeScheduleSamples()
{
    value(QStringLiteral("DELETE FROM YKDTACOL"));
    value(QStringLiteral("DELETE FROM YKSCDID"));
}

QVariant UsageHost::value(const QString &sql)
{
    const QueryResult result = m_host.query(HostSimulator::dataLibrary(), sql);
    if (!result.ok)
        return result.error;
    return result.rows.isEmpty() ? QVariant() : result.rows.first().value(0);
}
