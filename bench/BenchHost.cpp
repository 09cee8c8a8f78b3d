/*
 * Prepares a benchmark's host: it points the registry at a file in a temporary folder, then builds
 * the application. init makes a fresh host folder, and start runs the simulator on loopback,
 * writes its port into the registry and signs on. init must come before start, and host() or
 * systems() may be used only after start succeeds. Each failure prints the benchmark's name with
 * the error.
 */
#include "bench/BenchHost.h"

#include "bench/common/Offscreen.h"
#include "hostaccess/TBsComm.h"
#include "hostaccess/TBsSysList.h"
#include "hostsim/HostSimulator.h"
#include "platform/Registry.h"

#include <QApplication>

#include <cstdio>

const QString BenchHost::systemName = QStringLiteral("BENCH");
const QString BenchHost::user = QStringLiteral("BENCHUSR");
const QString BenchHost::password = QStringLiteral("bench-Pw1");

BenchHost::BenchHost(int &argc, char **argv, const char *benchName)
    : m_benchName(benchName)
{
    // This is set before the application is built, so this process's registry is a file inside
    // m_dir and goes away with it.
    qputenv("PILVARO_REGISTRY", m_dir.filePath(QStringLiteral("registry.db")).toUtf8());
    useOffscreenByDefault();
    m_app = std::make_unique<QApplication>(argc, argv);
}

BenchHost::~BenchHost() = default;

bool BenchHost::fail(const QString &what) const
{
    std::fprintf(stderr, "%s: %s\n", m_benchName, qPrintable(what));
    return false;
}

bool BenchHost::init()
{
    QString error;
    // fail runs only when initHost returns false, and it also returns false.
    return HostSimulator::initHost(hostDir(), &error) || fail(error);
}

QString BenchHost::hostDir() const
{
    return m_dir.filePath(QStringLiteral("host"));
}

bool BenchHost::start()
{
    m_host = std::make_unique<HostSimulator>(hostDir());
    QString error;
    // Port 0 lets the system pick a free port, and m_host->port() reads back the one it picked.
    if (!m_host->addUser(user, password, &error) || !m_host->start(QHostAddress::LocalHost, 0, &error))
        return fail(error);
    // The entry is written before the sign-on below, which is given only the system's name.
    configureSystem(systemName, m_host->port());
    m_systems = std::make_unique<TBsSysList>();
    return m_systems->connectSystem(systemName, user, password)
           || fail(QStringLiteral("cannot sign on to the simulator"));
}

void BenchHost::configureSystem(const QString &system, quint16 port)
{
    Registry key;
    key.openKey(TBsComm::systemKey(system), true);
    key.writeInteger(QStringLiteral("CommType"), TBsComm::Tcp);
    key.writeBool(QStringLiteral("Compress"), false);
    key.writeString(QStringLiteral("IpAddress"), QStringLiteral("127.0.0.1"));
    key.writeString(QStringLiteral("Port"), QString::number(port));
}
