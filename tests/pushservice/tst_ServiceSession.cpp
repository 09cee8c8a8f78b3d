/*
 * Exercises ServiceSession, which signs on to a host with no user present, taking the system and
 * user from the registry and the password from a file. A HostFixture plays the host and answers
 * YKGETINF with a server level and a return code that the tests set through m_returnCode. Before
 * every test, init rewrites the registry settings and the password file and clears the host's call
 * log. After every test, cleanup requires that no message box was recorded. Each failure must show
 * only as error events in a RecordingEventLog, and none of them may contain the password.
 */
#include "hostaccess/TBsComm.h"
#include "hostaccess/wire/TcpRows.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"
#include "platform/service/RecordingEventLog.h"
#include "pushservice/ServicePassword.h"
#include "pushservice/ServiceSession.h"
#include "pushservice/ServiceTexts.h"
#include "pushservice/TPushData.h"
#include "tests/fixtures/HostFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using Type = EventLog::Type;

namespace {

const QString systemName = QStringLiteral("SYSS");

// Opens the key, creating it if needed, then writes the value; a null QString deletes the value
// instead, so a test row can remove a setting by passing QString().
void writeSetting(const QString &key, const QString &name, const QString &value)
{
    Registry registry;
    QVERIFY(registry.openKey(key, true));
    value.isNull() ? (void)registry.deleteValue(name) : (void)registry.writeString(name, value);
}

// The registry key for systemName's own settings, where these tests keep LASTUSER, Port and
// INTERVAL.
QString systemKey()
{
    return TBsComm::systemKey(systemName);
}

} // namespace

// The service's sign-on without a user against an in-process host: every failure is
// an event, none a box.
class tst_ServiceSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void connectsWithTheConfiguredSettings();
    void refusals_data();
    void refusals();
    void newerClientIsOnlyNoted();
    void resetDropsTheConnection();
    void lostReplyIsAnEvent();
    void pushInterval_data();
    void pushInterval();
    void storeWithoutTheSettings_data();
    void storeWithoutTheSettings();

private:
    QString passwordFile() const { return m_dir.filePath(QStringLiteral("password")); }

    HostFixture m_host;
    QTemporaryDir m_dir;
    // Atomic so that the YKGETINF handler, which the fixture runs, can read it while a test sets
    // it. 5 makes the host refuse the client level, and 99 is taken as a newer client.
    std::atomic<qint32> m_returnCode{0};
    // Made fresh in init and checked in cleanup, so any box text recorded during a test fails that
    // test.
    std::unique_ptr<BoxRecorder> m_boxes;
};

void tst_ServiceSession::initTestCase()
{
    QVERIFY2(m_host.error().isEmpty(), qPrintable(m_host.error()));
    m_host.configureSystem(systemName);
    // RETURNCODE is read at the moment of the call, so a test changes the answer just by setting
    // m_returnCode before connect.
    m_host.host().registerProgram(QStringLiteral("YKGETINF"), [this](ProgramCall &call) {
        call.setOutput(QStringLiteral("SERVERLEVEL"), QStringLiteral("DBA4.0.001"));
        call.setOutput(QStringLiteral("RETURNCODE"), qint64(m_returnCode.load()));
    });
}

void tst_ServiceSession::init()
{
    m_returnCode = 0;
    writeSetting(FamilyKey::systems(), QStringLiteral("LASTSYSTEM"), systemName);
    writeSetting(systemKey(), QStringLiteral("LASTUSER"), HostFixture::user());
    // The trailing newline checks that the session uses the password without its line end.
    QVERIFY(ServicePassword::write(passwordFile(), HostFixture::password() + QLatin1Char('\n'), nullptr));
    // Clearing the log lets each test count only the calls made by its own session.
    m_host.host().clearLog();
    m_boxes = std::make_unique<BoxRecorder>();
}

void tst_ServiceSession::cleanup()
{
    QCOMPARE(m_boxes->texts, QStringList());
    m_boxes.reset();
}

void tst_ServiceSession::connectsWithTheConfiguredSettings()
{
    RecordingEventLog events;
    ServiceSession session(events, passwordFile());
    QList<TBsComm *> announced;
    // Set before connect, so the new connection is announced exactly once.
    session.onConnectionChanged = [&](TBsComm *connection) { announced << connection; };
    QVERIFY(session.connect());

    QVERIFY(session.connection() && session.connection()->Connected());
    QCOMPARE(announced, QList<TBsComm *>{session.connection()});
    QCOMPARE(session.systemName(), systemName);
    QCOMPARE(session.connection()->localIPv4Address(), 0x7F000001u);
    const QList<ReceivedCall> calls = m_host.host().calls();
    // Exactly two calls: the sign-on with the configured user, then YKGETINF carrying the client
    // level. That level is padded on the wire, which is why it is compared trimmed.
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].program, QStringLiteral("YKSIGNON"));
    QCOMPARE(calls[0].parameters.value(QStringLiteral("USERID")), HostFixture::user());
    QCOMPARE(calls[1].program, QStringLiteral("YKGETINF"));
    QCOMPARE(calls[1].parameters.value(QStringLiteral("PCLEVEL")).trimmed(), QStringLiteral("DBA4.0.001"));
    QVERIFY(events.events().isEmpty());
}

void tst_ServiceSession::refusals_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("signsOn"); // the host saw calls of a signed-on session
    // An empty event means no error event at all, as a missing system gives none. Only the
    // client-level row reaches a signed-on session, because its refusal comes from YKGETINF after
    // the sign-on; every other row fails before the host records any call.
    QTest::newRow("no system") << "LASTSYSTEM" << QString() << false;
    QTest::newRow("no user") << "LASTUSER" << "No user is configured." << false;
    QTest::newRow("no password file") << "no file" << "cannot be read" << false;
    QTest::newRow("empty password file") << "empty" << "The password file is empty." << false;
    QTest::newRow("password file others may read") << "readable" << "may be read by others" << false;
    QTest::newRow("wrong password") << "wrong" << "TBsCall - Quillantrex Service encountered" << false;
    QTest::newRow("client level refused") << "level" << ServiceTexts::exchangeError(5) << true;
    QTest::newRow("host not listening") << "port" << "TBsSysList - Quillantrex Service encountered" << false;
}

void tst_ServiceSession::refusals()
{
    QFETCH(QString, change);
    QFETCH(QString, event);
    QFETCH(bool, signsOn);
    // Each change breaks one setting that init had restored. Port 1 sends the session to a port
    // where the host is not listening.
    if (change == QLatin1String("LASTSYSTEM") || change == QLatin1String("LASTUSER"))
        writeSetting(change == QLatin1String("LASTUSER") ? systemKey() : FamilyKey::systems(), change, QString());
    else if (change == QLatin1String("no file"))
        QVERIFY(QFile::remove(passwordFile()));
    else if (change == QLatin1String("empty"))
        QVERIFY(ServicePassword::write(passwordFile(), QString(), nullptr));
    else if (change == QLatin1String("readable"))
        QVERIFY(QFile::setPermissions(passwordFile(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    else if (change == QLatin1String("wrong"))
        QVERIFY(ServicePassword::write(passwordFile(), QStringLiteral("not-the-password"), nullptr));
    else if (change == QLatin1String("level"))
        m_returnCode = 5;
    else if (change == QLatin1String("port"))
        writeSetting(systemKey(), QStringLiteral("Port"), QStringLiteral("1"));

    RecordingEventLog events;
    ServiceSession session(events, passwordFile());
    // Every refusal leaves connect false and no connection object behind.
    QVERIFY(!session.connect());
    QVERIFY(!session.connection());
    const QStringList errors = events.messages(Type::Error);
    if (event.isEmpty())
        QVERIFY(errors.isEmpty());
    else
        QVERIFY2(errors.size() == 1 && errors[0].contains(event), qPrintable(errors.join('\n')));
    // Tells a refusal that came after sign-on from one that came before it.
    QCOMPARE(!m_host.host().calls().isEmpty(), signsOn);
    for (const QString &error : errors)
        QVERIFY(!error.contains(QStringLiteral("not-the-password")) && !error.contains(HostFixture::password()));

    // Port is not one of the settings init rewrites, so the fixture's configuration is written
    // again for the tests that follow.
    if (change == QLatin1String("port"))
        m_host.configureSystem(systemName);
}

void tst_ServiceSession::newerClientIsOnlyNoted()
{
    // With this return code connect still succeeds, and the newer client shows only as one
    // information event.
    m_returnCode = 99;
    RecordingEventLog events;
    ServiceSession session(events, passwordFile());
    QVERIFY(session.connect());
    QCOMPARE(events.messages(Type::Information), QStringList{ServiceTexts::newerClient()});
    QVERIFY(events.messages(Type::Error).isEmpty());
}

void tst_ServiceSession::resetDropsTheConnection()
{
    RecordingEventLog events;
    ServiceSession session(events, passwordFile());
    QVERIFY(session.connect());
    // The host's session count changes asynchronously, so QTRY keeps polling until it reaches the
    // value.
    QTRY_COMPARE(m_host.host().sessionCount(), 1);
    QList<TBsComm *> announced;
    session.onConnectionChanged = [&](TBsComm *connection) { announced << connection; };
    // reset must announce nullptr exactly once, end the host's session, and still allow a later
    // connect.
    session.reset();
    QVERIFY(!session.connection());
    QCOMPARE(announced, QList<TBsComm *>{nullptr});
    QTRY_COMPARE(m_host.host().sessionCount(), 0);
    QVERIFY(session.connect());
}

// A reply cut off by the host: the receive time-out event and the connection's own.
void tst_ServiceSession::lostReplyIsAnEvent()
{
    RecordingEventLog events;
    ServiceSession session(events, passwordFile());
    QVERIFY(session.connect());
    TPushData push(events);
    push.setConnection(session.connection());
    const QByteArray rows(TcpRows::RowLength, 'r');
    m_host.faults().dropConnectionMidReply();
    // pushData returns 1 on failure. A reply cut off mid-way gives two errors in order: the
    // receive time-out text, then the connection's own message.
    QCOMPARE(push.pushData(1, 1, rows.constData(), quint32(rows.size())), 1);
    const QStringList errors = events.messages(Type::Error);
    QCOMPARE(errors.size(), 2);
    QCOMPARE(errors[0], ServiceTexts::receiveTimedOut());
    QVERIFY(errors[1].startsWith(QStringLiteral("TBsSysList - Quillantrex Service encountered")));
}

void tst_ServiceSession::pushInterval_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("written");
    // With no INTERVAL stored, the session reports 15 and writes 15 back. A stored 0 is returned
    // as it is rather than replaced by the default.
    QTest::newRow("none stored: 15 written") << QString() << 15 << 15;
    QTest::newRow("stored") << "40" << 40 << 40;
    QTest::newRow("stored 0 is read as it is") << "0" << 0 << 0;
}

void tst_ServiceSession::pushInterval()
{
    QFETCH(QString, stored);
    QFETCH(int, interval);
    QFETCH(int, written);
    {
        Registry key;
        QVERIFY(key.openKey(systemKey(), true));
        stored.isNull() ? (void)key.deleteValue(QStringLiteral("INTERVAL"))
                        : (void)key.writeInteger(QStringLiteral("INTERVAL"), stored.toInt());
    }
    RecordingEventLog events;
    ServiceSession session(events, passwordFile());
    QCOMPARE(session.pushInterval(), interval);
    Registry key;
    QVERIFY(key.openKeyReadOnly(systemKey()));
    QCOMPARE(key.readInteger(QStringLiteral("INTERVAL"), -1), written);
    QVERIFY(events.events().isEmpty());
}

void tst_ServiceSession::storeWithoutTheSettings_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::newRow("a store that cannot be made") << false;
    QTest::newRow("a damaged store") << true;
}

// A store that gives nothing: no connect, the default interval, and events that say
// why; a damaged one is named with its damage, and how to start afresh.
void tst_ServiceSession::storeWithoutTheSettings()
{
    QFETCH(bool, damaged);
    QTemporaryDir folder;
    // /dev/null is not a directory, so no file can be made under it and the registry can never be
    // opened.
    QString path = QStringLiteral("/dev/null/registry.db");
    if (damaged) {
        path = folder.filePath(QStringLiteral("registry.db"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A file of one repeated byte, which the registry must reject as damaged.
        file.write(QByteArray(8192, '\x5a'));
    }
    // PILVARO_REGISTRY chooses the registry file. The old value is put back afterwards, and
    // removed if it was empty, so the other tests use their usual store.
    const QByteArray saved = qgetenv("PILVARO_REGISTRY");
    qputenv("PILVARO_REGISTRY", QFile::encodeName(path));
    RecordingEventLog events;
    {
        ServiceSession session(events, passwordFile());
        QVERIFY(!session.connect());
        // The session is destroyed inside this block, before the environment is restored.
        QCOMPARE(session.pushInterval(), 15);
    }
    qputenv("PILVARO_REGISTRY", saved);
    if (saved.isEmpty())
        qunsetenv("PILVARO_REGISTRY");
    const QStringList errors = events.messages(Type::Error);
    if (damaged) {
        // A damaged store gives two errors, and each names the file's path.
        QCOMPARE(errors.size(), 2);
        for (const QString &error : errors)
            QVERIFY2(error.startsWith(QStringLiteral("The registry file %1 is damaged").arg(path)), qPrintable(error));
    } else {
        // A store that cannot be made reports first that configuration never ran, then that no
        // system is configured.
        QCOMPARE(errors, (QStringList{ServiceTexts::configurationNeverRan(), ServiceTexts::noSystemConfigured()}));
    }
    // In neither case does the session reach the host.
    QVERIFY(m_host.host().calls().isEmpty());
}

QTEST_MAIN(tst_ServiceSession)
#include "tst_ServiceSession.moc"
