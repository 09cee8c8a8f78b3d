/*
 * Tests TBsComm's connect path against the fixture's local host. The cases cover sign-on with a
 * good and a bad password, refusals raised before any socket opens, a missing configuration sent
 * to the error event, a refused TCP connect and the compression flag carried in the request. They
 * also check that repeated connects keep one session. Each test sets system name, user id and
 * password on a fresh TBsComm, calls Connect, and then checks Connected(), the boxes caught by
 * BoxRecorder and the calls the host logged.
 */
#include "hostaccess/TBsCall.h"
#include "hostaccess/TBsComm.h"
#include "platform/Application.h"
#include "platform/Registry.h"
#include "tests/fixtures/HostFixture.h"

#include <QTcpServer>
#include <QtTest>

class tst_TBsComm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void signOn_data();
    void signOn();
    void refusedBeforeConnecting_data();
    void refusedBeforeConnecting();
    void missingConfigurationGoesToEvent();
    void socketFailureMarksNotConnected_data();
    void socketFailureMarksNotConnected();
    void compressionFlag_data();
    void compressionFlag();
    void reconnectReplacesSocket();

private:
    // Shared by every test; init resets its host's call log and waits for its session count to
    // fall to zero.
    HostFixture m_fixture;
};

void tst_TBsComm::initTestCase()
{
    // A fixture that failed to start reports it through error(), and stopping here keeps every
    // later test from failing for that reason instead.
    QVERIFY2(m_fixture.error().isEmpty(), qPrintable(m_fixture.error()));
    // PLAIN and PACKED differ only in the compression flag, which compressionFlag reads back from
    // the host's log.
    m_fixture.configureSystem(QStringLiteral("PLAIN"), false);
    m_fixture.configureSystem(QStringLiteral("PACKED"), true);
    Registry key;
    // NOTYPE gets an address and port but no CommType, so Connect treats it as unconfigured
    // without opening a socket.
    QVERIFY(key.openKey(TBsComm::systemKey(QStringLiteral("NOTYPE")), true));
    key.writeString(QStringLiteral("IpAddress"), QStringLiteral("127.0.0.1"));
    key.writeString(QStringLiteral("Port"), QString::number(m_fixture.host().port()));
}

void tst_TBsComm::init()
{
    m_fixture.host().clearLog();
    // QTRY_COMPARE spins the event loop until the previous test's sessions have closed, so their
    // calls cannot leak into this test.
    QTRY_COMPARE(m_fixture.host().sessionCount(), 0);
}

void tst_TBsComm::signOn_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("boxes");

    QTest::newRow("good password") << HostFixture::password() << true << 0;
    // A refused sign-on leaves the connection down and shows exactly one box, the host's refusal.
    QTest::newRow("bad password") << "wrong" << false << 1;
}

void tst_TBsComm::signOn()
{
    QFETCH(QString, password);
    QFETCH(bool, connected);
    QFETCH(int, boxes);

    BoxRecorder recorder;
    // The suite's error box offers the job log, which a refused sign-on does not have.
    QStringList errorBoxes;
    // Catches the suite's error boxes; it is cleared again after the first check so later tests do
    // not write into this local list.
    TBsCall::setErrorBoxHook([&](TBsComm *, const QString &text) { errorBoxes << text; });
    TBsComm comm;
    comm.setSystemName(QStringLiteral("PLAIN"));
    comm.setUserId(HostFixture::user());
    comm.setPassword(password);
    int completed = 0;
    // Completion is expected for both rows, the refused sign-on included.
    comm.OnCommComplete = [&](TBsComm *) { ++completed; };
    comm.Connect();

    QCOMPARE(comm.Connected(), connected);
    TBsCall::setErrorBoxHook({});
    QCOMPARE(recorder.texts.size(), boxes);
    QCOMPARE(errorBoxes, QStringList());
    // The host keeps no trace of a refused sign-on.
    const QList<ReceivedCall> calls = m_fixture.host().calls();
    // Only a successful sign-on appears in the host's log.
    QCOMPARE(calls.size(), connected ? 1 : 0);
    if (connected) {
        QCOMPARE(calls.first().program, QStringLiteral("YKSIGNON"));
        QCOMPARE(calls.first().parameters.value(QStringLiteral("USERID")), HostFixture::user());
    }
    QVERIFY(completed > 0);
    if (!connected) {
        QVERIFY(!recorder.texts.first().isEmpty()); // the host's refusal
        // The refused session must also be closed on the host, not left open.
        QTRY_COMPARE(m_fixture.host().sessionCount(), 0);
    }
}

void tst_TBsComm::refusedBeforeConnecting_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");

    // Each row is stopped before any socket opens, so no host call is logged and OnCommActive
    // never fires.
    QTest::newRow("no system name") << "" << "pw" << "System name required.";
    QTest::newRow("system without a key")
        << "NOKEY" << "pw" << "Communication configuration required for NOKEY.";
    QTest::newRow("key without CommType")
        << "NOTYPE" << "pw" << "Communication configuration required for NOTYPE.";
    QTest::newRow("no password") << "PLAIN" << "" << "User id and password required.";
    // Which character, and where, would tell the password.
    QTest::newRow("password beyond Latin-1")
        << "PLAIN" << QStringLiteral(u"s3cret-\u20ac")
        << "The password holds a character that the AS/400 cannot take.  Nothing was sent.";
}

void tst_TBsComm::refusedBeforeConnecting()
{
    QFETCH(QString, system);
    QFETCH(QString, password);
    QFETCH(QString, message);

    BoxRecorder recorder;
    TBsComm comm;
    comm.setSystemName(system);
    comm.setUserId(HostFixture::user());
    comm.setPassword(password);
    int active = 0;
    comm.OnCommActive = [&](TBsComm *) { ++active; };
    comm.Connect();

    QVERIFY(!comm.Connected());
    // Exactly one box, holding just the expected message.
    QCOMPARE(recorder.texts, QStringList{message});
    QCOMPARE(active, 0); // no socket was opened
    QVERIFY(m_fixture.host().calls().isEmpty());
}

void tst_TBsComm::missingConfigurationGoesToEvent()
{
    BoxRecorder recorder;
    TBsComm comm;
    comm.setSystemName(QStringLiteral("NOTYPE"));
    QList<QPair<int, QString>> errors;
    // With a handler set, the configuration error goes to the event instead of a box, as the empty
    // recorder at the end confirms.
    comm.OnCommError = [&](TBsComm *sender, int error, const QString &msg) {
        QCOMPARE(sender, &comm);
        errors.append({error, msg});
    };
    comm.Connect();

    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first, TBsComm::ConfigurationMissing);
    QCOMPARE(errors.first().second,
             QStringLiteral("Communication configuration required for NOTYPE."));
    QVERIFY(recorder.texts.isEmpty());
}

void tst_TBsComm::socketFailureMarksNotConnected_data()
{
    QTest::addColumn<bool>("handler");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("events");
    QTest::addColumn<int>("boxes");

    // With a handler the failure goes to the event; without one, the application title decides
    // whether a box is shown, so the third row gets neither.
    QTest::newRow("to the error event") << true << "Pilvaro" << 1 << 0;
    QTest::newRow("without a handler in a box") << false << "Pilvaro" << 0 << 1;
    QTest::newRow("the service shows no box") << false << "Quillantrex" << 0 << 0;
}

void tst_TBsComm::socketFailureMarksNotConnected()
{
    QFETCH(bool, handler);
    QFETCH(QString, title);
    QFETCH(int, events);
    QFETCH(int, boxes);

    // Binding and then closing yields a local port that nothing listens on, so the connect is
    // refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    Registry key;
    QVERIFY(key.openKey(TBsComm::systemKey(QStringLiteral("CLOSED")), true));
    // A Tcp CommType passes the configuration check, so a real socket connect is attempted.
    key.writeInteger(QStringLiteral("CommType"), TBsComm::Tcp);
    key.writeString(QStringLiteral("IpAddress"), QStringLiteral("127.0.0.1"));
    key.writeString(QStringLiteral("Port"), QString::number(port));

    // The title is read during Connect; it is reset afterwards so other tests see the default.
    Application::setTitle(title);
    BoxRecorder recorder;
    TBsComm comm;
    comm.setSystemName(QStringLiteral("CLOSED"));
    comm.setUserId(HostFixture::user());
    comm.setPassword(HostFixture::password());
    QList<QPair<int, QString>> errors;
    if (handler) {
        comm.OnCommError = [&](TBsComm *, int error, const QString &msg) {
            errors.append({error, msg});
        };
    }
    int completed = 0;
    comm.OnCommComplete = [&](TBsComm *) { ++completed; };
    comm.Connect();
    Application::setTitle(QString());

    // A failed connect names where it tried.
    const QString refused = QStringLiteral("Server not active on the system or the port "
                                           "specified.\n\nCLOSED: address 127.0.0.1, port %1.")
                                .arg(port);
    QVERIFY(!comm.Connected());
    // A failed connect never fires OnCommComplete.
    QCOMPARE(completed, 0);
    QCOMPARE(errors.size(), events);
    if (events)
        QCOMPARE(errors.first(), qMakePair(10061, refused));
    QCOMPARE(recorder.texts.size(), boxes);
    if (boxes)
        QCOMPARE(recorder.texts.first(), refused);
}

void tst_TBsComm::compressionFlag_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<bool>("compressed");

    QTest::newRow("Compress on") << "PACKED" << true;
    QTest::newRow("Compress off") << "PLAIN" << false;
}

void tst_TBsComm::compressionFlag()
{
    QFETCH(QString, system);
    QFETCH(bool, compressed);

    TBsComm comm;
    comm.setSystemName(system);
    comm.setUserId(HostFixture::user());
    comm.setPassword(HostFixture::password());
    comm.Connect();

    QVERIFY(comm.Connected()); // the host understood the request either way
    const QList<ReceivedCall> calls = m_fixture.host().calls();
    QCOMPARE(calls.size(), 1);
    // The flag the host saw follows the system's configured compression, PACKED on and PLAIN off.
    QCOMPARE(calls.first().compressed, compressed);
    QCOMPARE(calls.first().parameters.value(QStringLiteral("USERID")), HostFixture::user());
}

void tst_TBsComm::reconnectReplacesSocket()
{
    TBsComm comm;
    comm.setSystemName(QStringLiteral("PLAIN"));
    comm.setUserId(HostFixture::user());
    comm.setPassword(HostFixture::password());
    // Three connects log three sign-on calls, yet only one session stays open, so each Connect
    // replaces the previous socket.
    for (int i = 0; i < 3; ++i)
        comm.Connect();

    QVERIFY(comm.Connected());
    QCOMPARE(m_fixture.host().calls().size(), 3);
    QTRY_COMPARE(m_fixture.host().sessionCount(), 1);
    comm.DisConnect();
    QVERIFY(!comm.Connected());
    // DisConnect closes the host's session, which is only seen once the event loop runs.
    QTRY_COMPARE(m_fixture.host().sessionCount(), 0);
}

QTEST_MAIN(tst_TBsComm)
#include "tst_TBsComm.moc"
