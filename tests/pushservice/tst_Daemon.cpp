#include "hostaccess/TBsComm.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"
#include "platform/lock/InstanceLock.h"
#include "pushservice/ServiceTexts.h"
#include "tests/fixtures/HostFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <mutex>

namespace {

const QString systemName = QStringLiteral("SYSX");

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

private:
    void start(QProcess &daemon, const QStringList &arguments = {});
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
    const QString hanging = QStringLiteral("SYSH");
    host.configureSystem(hanging);
    Registry key;
    QVERIFY(key.openKey(TBsComm::systemKey(hanging), true));
    key.writeString(QStringLiteral("LASTUSER"), HostFixture::user());
    key.writeInteger(QStringLiteral("INTERVAL"), 1);
    QVERIFY(key.openKey(FamilyKey::systems(), true));
    key.writeString(QStringLiteral("LASTSYSTEM"), hanging);
    QFile password(m_dir.filePath(QStringLiteral("password")));
    QVERIFY(password.open(QIODevice::WriteOnly | QIODevice::Truncate));
    password.write(HostFixture::password().toUtf8());
    password.close();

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
    key.writeString(QStringLiteral("LASTSYSTEM"), systemName);
}

QTEST_GUILESS_MAIN(tst_Daemon)
#include "tst_Daemon.moc"
