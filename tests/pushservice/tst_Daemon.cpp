#include "hostaccess/TBsComm.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"
#include "platform/lock/InstanceLock.h"
#include "pushservice/ServiceTexts.h"
#include "pushservice/UnitFile.h"
#include "tests/fixtures/HostFixture.h"
#include "tests/hostsim/HostClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <cstdio>
#include <mutex>

#include <unistd.h>

namespace {

const QString systemName = QStringLiteral("SYSX");
// Users the daemon and another user's program run as where the test may switch users.
constexpr uid_t daemonUser = 65532;
constexpr uid_t otherUser = 65534;
const char *const holdSession = "--hold-session";

// The capabilities the shipped unit grants, as setpriv takes them ("+sys_ptrace,...").
QString unitCapabilities()
{
    const QString unit = UnitFile::text(QStringLiteral(DAEMON));
    QStringList caps;
    for (const QString &line : unit.split(u'\n')) {
        if (line.startsWith(QLatin1String("AmbientCapabilities=")))
            caps << line.section(u'=', 1).split(u' ', Qt::SkipEmptyParts);
    }
    for (QString &cap : caps)
        cap = u'+' + cap.toLower().remove(QStringLiteral("cap_"));
    return caps.join(u',');
}

// Another user's program: a session signed on to the host, held until its input ends.
int holdSessionMain(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    HostClient client;
    if (!client.connectTo(quint16(QByteArray(argv[2]).toUShort())) || !client.signOn(HostFixture::user(), HostFixture::password()))
        return 1;
    std::printf("%u\n", unsigned(client.localPort()));
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}

} // namespace

// The daemon as built, run in the foreground in a folder of its own: its events come
// on its error output, one line each, led by their priority.
class tst_Daemon : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stopsPromptlyDuringALongSleep();
    void secondInstanceFails();
    void unknownSwitch();
    void watchdogEndsAStopThatHangs();
    void pushesThisMachinesConnectionsToTheHost();
    void mapsAnotherUsersSocketWithTheUnitsCapabilities_data();
    void mapsAnotherUsersSocketWithTheUnitsCapabilities();

private:
    void start(QProcess &daemon, const QStringList &arguments = {});
    // Points the daemon at the host as system `system`, pushing every second, with its
    // password in `folder` (the test's own when not given).
    void useHost(HostFixture &host, const QString &system);
    void useHost(HostFixture &host, const QString &system, const QString &folder);
    // Waits until the daemon's error output holds `text`.
    static bool waitForOutput(QProcess &daemon, QByteArray &output, const QByteArray &text);

    QTemporaryDir m_dir;
};

void tst_Daemon::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("PILVARO_REGISTRY", QFile::encodeName(m_dir.filePath(QStringLiteral("registry.db"))));
    // A system nobody listens on: a port that was free a moment ago.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    Registry key;
    QVERIFY(key.openKey(TBsComm::systemKey(systemName), true));
    key.writeInteger(QStringLiteral("CommType"), TBsComm::Tcp);
    key.writeString(QStringLiteral("IpAddress"), QStringLiteral("127.0.0.1"));
    key.writeString(QStringLiteral("Port"), QString::number(port));
    key.writeString(QStringLiteral("LASTUSER"), QStringLiteral("QPGMR"));
    key.writeInteger(QStringLiteral("INTERVAL"), 120);
    QVERIFY(key.openKey(FamilyKey::systems(), true));
    key.writeString(QStringLiteral("LASTSYSTEM"), systemName);
    QFile password(m_dir.filePath(QStringLiteral("password")));
    QVERIFY(password.open(QIODevice::WriteOnly));
    password.write("pw");
    QVERIFY(password.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    QDir().mkpath(m_dir.filePath(QStringLiteral("run")));
}

void tst_Daemon::start(QProcess &daemon, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("INVOCATION_ID"));
    environment.remove(QStringLiteral("CREDENTIALS_DIRECTORY"));
    environment.insert(QStringLiteral("QUILLANTREX_REGISTRY"), m_dir.filePath(QStringLiteral("registry.db")));
    environment.insert(QStringLiteral("QUILLANTREX_PASSWORD_FILE"), m_dir.filePath(QStringLiteral("password")));
    environment.insert(QStringLiteral("RUNTIME_DIRECTORY"), m_dir.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("LOGS_DIRECTORY"), m_dir.path());
    daemon.setProcessEnvironment(environment);
    daemon.setReadChannel(QProcess::StandardError);
    daemon.setWorkingDirectory(m_dir.path());
    daemon.start(QStringLiteral(DAEMON), arguments);
}

bool tst_Daemon::waitForOutput(QProcess &daemon, QByteArray &output, const QByteArray &text)
{
    while (!output.contains(text)) {
        if (!daemon.waitForReadyRead(60000))
            return false;
        output += daemon.readAllStandardError();
    }
    return true;
}

// The host is not there: the first connect fails and the daemon sleeps the interval
// of 120 s. SIGTERM ends that sleep, and the daemon stops at once.
void tst_Daemon::stopsPromptlyDuringALongSleep()
{
    QProcess daemon;
    start(daemon);
    QVERIFY(daemon.waitForStarted());
    QByteArray output;
    QVERIFY2(waitForOutput(daemon, output, "TBsSysList - Quillantrex Service encountered"), output.constData());

    QElapsedTimer stopping;
    stopping.start();
    daemon.terminate();
    QVERIFY(daemon.waitForFinished(60000));
    // The sleep would have lasted two minutes; the stop must not wait for it.
    QVERIFY2(stopping.elapsed() < 5000, qPrintable(QString::number(stopping.elapsed())));
    QCOMPARE(daemon.exitStatus(), QProcess::NormalExit);
    QCOMPARE(daemon.exitCode(), 0);

    output += daemon.readAllStandardError();
    const QString prefix = QStringLiteral("Quillantrex Technology service:   ");
    QVERIFY(output.contains(("<6>" + prefix + "STARTING\n").toUtf8()));
    QVERIFY(output.contains(("<3>" + prefix + "TBsSysList - ").toUtf8()));
    QVERIFY(output.indexOf(("<6>" + prefix + "STOPPING\n").toUtf8())
            < output.indexOf(("<6>" + prefix + "STOPPED\n").toUtf8()));
    QVERIFY(!output.contains("Failed to connect to the iSeries"));
    QVERIFY(!output.contains("pw"));
}

// Another process holds the lock: the daemon says so and ends with a failure.
void tst_Daemon::secondInstanceFails()
{
    InstanceLock held;
    QCOMPARE(held.acquire(m_dir.filePath(QStringLiteral("run/quillantrex.lock"))), InstanceLock::Result::Acquired);
    QProcess daemon;
    start(daemon);
    QVERIFY(daemon.waitForFinished(60000));
    QCOMPARE(daemon.exitCode(), 1);
    QString expected = ServiceTexts::anotherInstance();
    expected.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    const QString output = QString::fromUtf8(daemon.readAllStandardError());
    QVERIFY2(output.contains(QStringLiteral("<3>Quillantrex Technology service:   ") + expected), qPrintable(output));
}

void tst_Daemon::unknownSwitch()
{
    QProcess daemon;
    start(daemon, {QStringLiteral("/START")});
    QVERIFY(daemon.waitForFinished(60000));
    QCOMPARE(daemon.exitCode(), 2);
    QVERIFY(daemon.readAllStandardError().contains("unknown switch /START"));
}

// A push that never ends holds the worker; after SIGTERM the watchdog (the interval
// of 1 s plus 10 s) ends the process with exit code 1 instead of waiting for it.
void tst_Daemon::watchdogEndsAStopThatHangs()
{
    HostFixture host;
    QVERIFY2(host.error().isEmpty(), qPrintable(host.error()));
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    bool pushing = false;
    host.host().registerProgram(QStringLiteral("YKIP"), [&](ProgramCall &) {
        std::unique_lock lock(mutex);
        pushing = true;
        released.notify_all();
        released.wait_for(lock, std::chrono::minutes(2), [&] { return release; });
    });
    useHost(host, QStringLiteral("SYSH"));

    QProcess daemon;
    start(daemon);
    {
        std::unique_lock lock(mutex);
        QVERIFY(released.wait_for(lock, std::chrono::minutes(1), [&] { return pushing; }));
    }
    daemon.terminate();
    const bool ended = daemon.waitForFinished(90000);
    {
        const std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    QVERIFY(ended);
    QCOMPARE(daemon.exitStatus(), QProcess::NormalExit);
    QCOMPARE(daemon.exitCode(), 1);
    const QByteArray output = daemon.readAllStandardError();
    QVERIFY(output.contains("STOPPING"));
    QVERIFY(!output.contains("STOPPED"));
}

// The daemon as a user runs it: it pushes this machine's real TCP table, and the host's
// list of active jobs shows this test's own session with this process's id and the
// pushing profile. When the host goes away the push fails and the daemon tries again.
void tst_Daemon::pushesThisMachinesConnectionsToTheHost()
{
    auto host = std::make_unique<HostFixture>();
    QVERIFY2(host->error().isEmpty(), qPrintable(host->error()));
    HostClient watcher;
    QVERIFY(watcher.connectTo(host->host().port()));
    QVERIFY(watcher.signOn(HostFixture::user(), HostFixture::password()));
    useHost(*host, QStringLiteral("SYSP"));

    QProcess daemon;
    start(daemon);
    const QString ownProcess = QString::number(QCoreApplication::applicationPid());
    QMap<QString, QString> own;
    for (QDeadlineTimer deadline(60000); own.value(QStringLiteral("PCPID")) != ownProcess && !deadline.hasExpired();) {
        QTest::qWait(200);
        const CallReply reply = watcher.call(QStringLiteral("YKACTODBC"),
                                             {{QStringLiteral("JOBTYPE"), Wire::RemoteChar, 1, QStringLiteral("S")}});
        QVERIFY2(reply.complete && reply.messages.isEmpty(), qPrintable(reply.messages.join(u' ')));
        for (const auto &row : reply.namedRecords()) {
            if (row.value(QStringLiteral("IPPORT")).toInt() == watcher.localPort())
                own = row;
        }
    }
    QByteArray output = daemon.readAllStandardError();
    QVERIFY2(own.value(QStringLiteral("PCPID")) == ownProcess, output.constData());
    QCOMPARE(own.value(QStringLiteral("PCUSER")), HostFixture::user());

    host.reset();
    QVERIFY2(waitForOutput(daemon, output, "Quillantrex Service encountered an error"), output.constData());
    QVERIFY2(waitForOutput(daemon, output, ServiceTexts::connectRetry(QStringLiteral("SYSP")).toUtf8()),
             output.constData());
    daemon.terminate();
    QVERIFY(daemon.waitForFinished(60000));
    QCOMPARE(daemon.exitCode(), 0);
    QVERIFY(!output.contains(HostFixture::password().toUtf8()));
}

void tst_Daemon::mapsAnotherUsersSocketWithTheUnitsCapabilities_data()
{
    QTest::addColumn<bool>("granted");
    QTest::newRow("with the unit's capabilities") << true;
    QTest::newRow("without them") << false;
}

// Under a user of its own, as systemd runs it, the daemon maps another user's socket
// to that user's process with exactly the capabilities the unit grants it, and to no
// process without them.
void tst_Daemon::mapsAnotherUsersSocketWithTheUnitsCapabilities()
{
    QFETCH(bool, granted);
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("switching users needs root and setpriv");
    const QString caps = unitCapabilities();
    QCOMPARE(caps, QStringLiteral("+dac_read_search,+sys_ptrace"));
    auto host = std::make_unique<HostFixture>();
    QVERIFY2(host->error().isEmpty(), qPrintable(host->error()));

    // The daemon's own folder, registry and password, owned by its user.
    QTemporaryDir own;
    QVERIFY(QFile::setPermissions(own.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray saved = qgetenv("PILVARO_REGISTRY");
    qputenv("PILVARO_REGISTRY", QFile::encodeName(own.filePath(QStringLiteral("registry.db"))));
    useHost(*host, QStringLiteral("SYSO"), own.path());
    qputenv("PILVARO_REGISTRY", saved);
    for (const QString &name : QDir(own.path()).entryList(QDir::Files | QDir::NoDotAndDotDot) + QStringList{QString()})
        QCOMPARE(::chown(QFile::encodeName(own.filePath(name)).constData(), daemonUser, daemonUser), 0);

    QProcess other;
    other.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=%1").arg(otherUser), QStringLiteral("--regid=%1").arg(otherUser),
                                            QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(),
                                            QLatin1String(holdSession), QString::number(host->host().port())});
    QVERIFY(other.waitForReadyRead(60000));
    const int otherPort = other.readLine().trimmed().toInt();
    QVERIFY(otherPort > 0);

    QStringList arguments = {QStringLiteral("--reuid=%1").arg(daemonUser), QStringLiteral("--regid=%1").arg(daemonUser),
                             QStringLiteral("--clear-groups")};
    if (granted)
        arguments << QStringLiteral("--inh-caps=") + caps << QStringLiteral("--ambient-caps=") + caps;
    arguments << QStringLiteral(DAEMON);
    QProcess daemon;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("INVOCATION_ID"));
    environment.remove(QStringLiteral("CREDENTIALS_DIRECTORY"));
    for (const char *name : {"QUILLANTREX_REGISTRY", "PILVARO_REGISTRY"})
        environment.insert(QLatin1String(name), own.filePath(QStringLiteral("registry.db")));
    environment.insert(QStringLiteral("QUILLANTREX_PASSWORD_FILE"), own.filePath(QStringLiteral("password")));
    environment.insert(QStringLiteral("RUNTIME_DIRECTORY"), own.path());
    environment.insert(QStringLiteral("LOGS_DIRECTORY"), own.path());
    daemon.setProcessEnvironment(environment);
    daemon.setWorkingDirectory(own.path());
    daemon.start(QStringLiteral("setpriv"), arguments);
    QVERIFY(daemon.waitForStarted());

    HostClient watcher;
    QVERIFY(watcher.connectTo(host->host().port()));
    QVERIFY(watcher.signOn(HostFixture::user(), HostFixture::password()));
    const QString otherProcess = QString::number(other.processId());
    QMap<QString, QString> row;
    // Pushed at all: the watcher's own session (root's) is tied to a user by then.
    for (QDeadlineTimer deadline(60000); row.value(QStringLiteral("PCUSER")).isEmpty() && !deadline.hasExpired();) {
        QTest::qWait(200);
        const CallReply reply = watcher.call(QStringLiteral("YKACTODBC"),
                                             {{QStringLiteral("JOBTYPE"), Wire::RemoteChar, 1, QStringLiteral("S")}});
        QVERIFY2(reply.complete && reply.messages.isEmpty(), qPrintable(reply.messages.join(u' ')));
        for (const auto &listed : reply.namedRecords()) {
            if (listed.value(QStringLiteral("IPPORT")).toInt() == otherPort)
                row = listed;
        }
    }
    daemon.terminate();
    QVERIFY(daemon.waitForFinished(60000));
    other.closeWriteChannel();
    QVERIFY(other.waitForFinished(60000));
    const QByteArray output = daemon.readAllStandardError();
    QVERIFY2(!row.value(QStringLiteral("PCUSER")).isEmpty(), output.constData());
    QCOMPARE(row.value(QStringLiteral("PCPID")), granted ? otherProcess : QStringLiteral("0"));
}

void tst_Daemon::useHost(HostFixture &host, const QString &system)
{
    useHost(host, system, m_dir.path());
}

void tst_Daemon::useHost(HostFixture &host, const QString &system, const QString &folder)
{
    host.configureSystem(system);
    Registry key;
    QVERIFY(key.openKey(TBsComm::systemKey(system), true));
    key.writeString(QStringLiteral("LASTUSER"), HostFixture::user());
    key.writeInteger(QStringLiteral("INTERVAL"), 1);
    QVERIFY(key.openKey(FamilyKey::systems(), true));
    key.writeString(QStringLiteral("LASTSYSTEM"), system);
    QFile password(QDir(folder).filePath(QStringLiteral("password")));
    QVERIFY(password.open(QIODevice::WriteOnly | QIODevice::Truncate));
    password.write(HostFixture::password().toUtf8());
    QVERIFY(password.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
}

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], holdSession) == 0)
        return holdSessionMain(argc, argv);
    QCoreApplication app(argc, argv);
    tst_Daemon test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_Daemon.moc"
