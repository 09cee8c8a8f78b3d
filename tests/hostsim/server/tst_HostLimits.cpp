// The simulator holds like a host against callers who do not sign on, many
// connections and long logs: over TCP to an in-process simulator with short limits.

#include "tests/hostsim/HostClient.h"

#include "hostsim/HostSimulator.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The profile that initTestCase adds for the signed-on clients.
const QString user = QStringLiteral("LIMITS");
const QString password = QStringLiteral("held-in-bounds");

CallParm statementParm(const QString &statement)
{
    // Room for 20000 characters, enough for the 19000-character statement of the refused-calls
    // test.
    return {QStringLiteral("SQL"), Wire::RemoteVChar, 20000, statement};
}

} // namespace

class tst_HostLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void refusedCallsBeforeSignOnKeepNothing();
    void logsKeepTheLatestEntriesAndEndWithTheirSession();
    void connectionsBeyondTheLimitAreRefused();
    void idlePeersCannotKeepUsersOut();
    void signOnFloodKeepsNoUserOut();
    void silentConnectionsAreClosed_data();
    void silentConnectionsAreClosed();
    void signedOnSessionWaitsForItsNextCall();
    void heldRowsAreCappedByBytes_data();
    void heldRowsAreCappedByBytes();
    void datesAndTimesAreNotHeld();
    void wrongPasswordsDisableTheProfile();

private:
    std::unique_ptr<HostSimulator> startHost(const HostSettings &settings);
    static std::unique_ptr<HostClient> connectClient(const HostSimulator &host, bool signOn);

    QTemporaryDir m_dir;
};

void tst_HostLimits::initTestCase()
{
    QString error;
    QVERIFY2(HostSimulator::initHost(m_dir.path(), &error), qPrintable(error));
    QVERIFY(HostSimulator(m_dir.path()).addUser(user, password));
}

std::unique_ptr<HostSimulator> tst_HostLimits::startHost(const HostSettings &settings)
{
    // Each test starts a host of its own over the shared directory with its own settings; it is
    // null when the start fails.
    auto host = std::make_unique<HostSimulator>(m_dir.path(), settings);
    return host->start() ? std::move(host) : nullptr;
}

std::unique_ptr<HostClient> tst_HostLimits::connectClient(const HostSimulator &host, bool signOn)
{
    auto client = std::make_unique<HostClient>();
    // Null when the connection or, if it was asked for, the sign-on fails.
    if (!client->connectTo(host.port()) || (signOn && !client->signOn(user, password)))
        return nullptr;
    return client;
}

// Each refused call carries a long statement; the simulator keeps none of it.
void tst_HostLimits::refusedCallsBeforeSignOnKeepNothing()
{
    auto host = startHost({});
    QVERIFY(host);
    const qint64 before = host->heldBytes();
    // About 19000 characters each; 3 connections of 1000 calls would come to some 57 million
    // characters if any were kept.
    const QString statement = QStringLiteral("INSERT INTO QGPL.NOWHERE VALUES ('%1')").arg(QString(19000, u'x'));
    for (int connection = 0; connection < 3; ++connection) {
        auto client = connectClient(*host, false);
        QVERIFY(client);
        for (int call = 0; call < 1000; ++call) {
            const CallReply reply = client->call(QStringLiteral("YKSQLEXEC"), {statementParm(statement)});
            QVERIFY(reply.complete);
            // Every call before a sign-on is refused with CPF2204.
            QVERIFY(reply.messages.value(0).startsWith(QStringLiteral("CPF2204")));
        }
        // A wrong password leaves the session unsigned; when the client goes, its session ends, so
        // the count falls to zero.
        QVERIFY(!client->signOn(user, QStringLiteral("wrong")));
    }
    QCOMPARE(host->heldBytes(), before);
    QVERIFY(host->calls().isEmpty());
    QVERIFY(host->statements().isEmpty());
    QTRY_COMPARE(host->sessionCount(), 0);
}

void tst_HostLimits::logsKeepTheLatestEntriesAndEndWithTheirSession()
{
    HostSettings settings;
    settings.logEntries = 5;
    auto host = startHost(settings);
    QVERIFY(host);
    auto client = connectClient(*host, true);
    QVERIFY(client);
    QStringList statements;
    for (int i = 1; i <= 8; ++i) {
        statements << QStringLiteral("SELECT %1").arg(i);
        QVERIFY(client->select(statements.last()).messages.isEmpty());
    }
    // Eight selects with a five-entry log keep SELECT 4 to SELECT 8, which mid(3) gives.
    QCOMPARE(host->statements(), statements.mid(3));
    QCOMPARE(host->calls().size(), 5);
    QCOMPARE(host->calls().last().parameters.value(QStringLiteral("SQLSTMT")), statements.last());
    QVERIFY(host->heldBytes() > 0);
    client.reset();
    // Freeing the log follows the session's end, which the host sees only after the client closes,
    // so the check waits for it.
    QTRY_COMPARE(host->heldBytes(), 0);
    QVERIFY(host->statements().isEmpty());
    QVERIFY(host->calls().isEmpty());
}

void tst_HostLimits::connectionsBeyondTheLimitAreRefused()
{
    HostSettings settings;
    settings.maxConnections = 3;
    auto host = startHost(settings);
    QVERIFY(host);
    auto signedOn = connectClient(*host, true);
    auto idle = connectClient(*host, false);
    auto idleToo = connectClient(*host, false);
    QVERIFY(signedOn && idle && idleToo);
    // One signed-on and two silent connections fill the three places.
    QTRY_COMPARE(host->sessionCount(), 3);

    HostClient refused;
    QVERIFY(refused.connectTo(host->port()));
    // A fourth connection is accepted, but its first call is answered with a message naming the
    // limit, and then the host closes it.
    const CallReply reply = refused.call(QStringLiteral("YKSIGNON"),
                                         {{QStringLiteral("USERID"), Wire::RemoteVChar, 12, user},
                                          {QStringLiteral("PW"), Wire::RemoteVChar, 130, password}});
    QVERIFY(reply.complete);
    QCOMPARE(reply.messages, QStringList{QStringLiteral("CPF9898 - Connection refused. The host serves at most 3 "
                                                        "connections at once; try again later.")});
    QVERIFY(refused.closedByHost());

    // The sessions already in place keep working.
    QCOMPARE(signedOn->select(QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ITEM")).column(0),
             QStringList{QStringLiteral("1000")});
    idle.reset();
    QTRY_COMPARE(host->sessionCount(), 2);
    // Closing one silent peer frees a place, and a new client signs on.
    QVERIFY(connectClient(*host, true));
}

// Peers that connect and never sign on hold no more than their own few places: the
// longest waiting goes when another comes, and users still sign on.
void tst_HostLimits::idlePeersCannotKeepUsersOut()
{
    HostSettings settings;
    settings.maxConnections = 6;
    settings.maxPendingConnections = 2;
    auto host = startHost(settings);
    QVERIFY(host);
    std::vector<std::unique_ptr<HostClient>> idle;
    // Eight silent peers, more than the two pending places and the six connections allowed.
    for (int i = 0; i < 8; ++i) {
        idle.push_back(connectClient(*host, false));
        QVERIFY(idle.back());
    }
    // A client that has just connected gets a moment to send its sign-on; after it,
    // silent connections give way to newcomers.
    QTest::qWait(1100);
    std::vector<std::unique_ptr<HostClient>> users;
    // Five users sign on although eight silent peers connected before them, because the silent
    // ones give way.
    for (int i = 0; i < 5; ++i) {
        users.push_back(connectClient(*host, true));
        QVERIFY2(users.back(), "a user could not sign on");
    }
    // The peer that had waited longest was closed.
    QVERIFY(idle.front()->closedByHost());
    QCOMPARE(users.back()->select(QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ITEM")).column(0),
             QStringList{QStringLiteral("1000")});
}

// A peer that floods the host with wrong sign-ons (past the throttle's limit, so that the
// host refuses them) from one address, keeping every connection open, holds only a few
// places: a refused sign-on is answered at once, and its idle connection gives way to
// the next. A user from another address signs on all along.
void tst_HostLimits::signOnFloodKeepsNoUserOut()
{
    HostSettings settings;
    settings.maxConnections = 40;
    auto host = startHost(settings);
    QVERIFY(host);
    // A second loopback address, so the victim's sign-ons are counted apart from the flood's.
    const QHostAddress victimsPc(QStringLiteral("127.0.0.2"));
    auto working = std::make_unique<HostClient>();
    QVERIFY(working->connectTo(host->port(), victimsPc) && working->signOn(user, password));
    const QList<CallParm> guess = {{QStringLiteral("USERID"), Wire::RemoteVChar, 12, QStringLiteral("NOBODY")},
                                   {QStringLiteral("PW"), Wire::RemoteVChar, 130, QStringLiteral("guess")}};
    std::vector<std::unique_ptr<HostClient>> flood;
    int signedOn = 0;
    for (int i = 0; i < 200; ++i) {
        flood.push_back(std::make_unique<HostClient>());
        // send writes the wrong sign-on without reading the reply, and each flooding client stays
        // open in the list.
        if (flood.back()->connectTo(host->port()))
            flood.back()->send(QStringLiteral("YKSIGNON"), guess);
        // On every 20th round (i = 19, 39, ..., 199) a fresh victim signs on, 10 in all, and the
        // working session must still answer.
        if (i % 20 != 19)
            continue;
        HostClient victim;
        QVERIFY(victim.connectTo(host->port(), victimsPc));
        signedOn += victim.signOn(user, password) ? 1 : 0;
        QCOMPARE(working->select(QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ITEM")).column(0),
                 QStringList{QStringLiteral("1000")});
    }
    QCOMPARE(signedOn, 10);
    // At the end only the working session and at most the pending places remain.
    QTRY_VERIFY(host->sessionCount() <= 1 + settings.maxPendingConnections);
}

void tst_HostLimits::silentConnectionsAreClosed_data()
{
    QTest::addColumn<bool>("signOn");
    QTest::addColumn<QByteArray>("sent");
    // A whole serialized request, so left(n) gives the first n bytes of a real message.
    const QByteArray request = HostClient::request(QStringLiteral("YKGENID"), {{QStringLiteral("ID"), Wire::RemoteLong, 4, 0}})
                                   .toMessage()
                                   .value();
    QTest::newRow("never signs on") << false << QByteArray();
    QTest::newRow("sends part of a message and never signs on") << false << request.left(10);
    QTest::newRow("signed on, sends part of a message") << true << request.left(10);
    QTest::newRow("signed on, sends one byte") << true << request.left(1);
}

void tst_HostLimits::silentConnectionsAreClosed()
{
    QFETCH(bool, signOn);
    QFETCH(QByteArray, sent);
    HostSettings settings;
    settings.signOnTimeoutMs = 500;
    settings.frameTimeoutMs = 300;
    auto host = startHost(settings);
    QVERIFY(host);
    auto client = connectClient(*host, signOn);
    QVERIFY(client);
    // An empty send leaves a connection that never speaks; the others start a message and stop, so
    // the frame timeout applies.
    QVERIFY(client->sendRaw(sent));
    QVERIFY(client->closedByHost());
    QTRY_COMPARE(host->sessionCount(), 0);
}

// Only the sign-on and the rest of a started message are timed: a signed-on user
// may think as long as needed between calls.
void tst_HostLimits::signedOnSessionWaitsForItsNextCall()
{
    HostSettings settings;
    settings.signOnTimeoutMs = 200;
    settings.frameTimeoutMs = 200;
    auto host = startHost(settings);
    QVERIFY(host);
    auto client = connectClient(*host, true);
    QVERIFY(client);
    // Waiting 1000 ms, well past both timeouts, leaves the idle signed-on session open, and its
    // next call is answered.
    QTest::qWait(1000);
    QCOMPARE(host->sessionCount(), 1);
    QVERIFY(client->call(QStringLiteral("YKGENID"), {{QStringLiteral("ID"), Wire::RemoteLong, 4, 0}}).messages.isEmpty());
}

// Rows laid out by their values are held until the select ends, within a memory limit.
void tst_HostLimits::heldRowsAreCappedByBytes_data()
{
    QTest::addColumn<qint64>("perSelect");
    QTest::addColumn<qint64>("perHost");
    // The default host-wide limit, so that only the per-select limit applies.
    const qint64 plenty = HostSettings().maxServerHeldRowBytes;
    // 1 << 20 is 1 MiB for one select.
    QTest::newRow("one select's limit") << qint64(1 << 20) << plenty;
    // 60000 short texts take some 10 MB held: counted as their variants alone, 3 MB.
    QTest::newRow("counted as the memory rows take") << qint64(4 << 20) << plenty;
    // The per-select limit stays at its default, and the host-wide 1 MiB cap stops the select.
    QTest::newRow("the host's limit for all selects") << HostSettings().maxHeldRowBytes << qint64(1 << 20);
}

void tst_HostLimits::heldRowsAreCappedByBytes()
{
    QFETCH(qint64, perSelect);
    QFETCH(qint64, perHost);
    HostSettings settings;
    settings.maxHeldRowBytes = perSelect;
    settings.maxServerHeldRowBytes = perHost;
    auto host = startHost(settings);
    QVERIFY(host);
    auto client = connectClient(*host, true);
    QVERIFY(client);
    // The concatenation yields text, which is held; ORDERLINE has enough rows to pass each limit.
    const QString statement = QStringLiteral("SELECT ORDERNO || '/' || LINENO FROM SAMPLE.ORDERLINE");
    const CallReply huge = client->select(statement);
    QVERIFY(huge.complete);
    QCOMPARE(huge.messages,
             QStringList{QStringLiteral("SQL0666 - SQL query exceeds specified time limit or storage limit.")});
    QVERIFY(huge.records.isEmpty());
    // The same select with 1000 as its second argument returns exactly 1000 records and stays
    // within the limit.
    const CallReply small = client->select(statement, 1000);
    QVERIFY(small.messages.isEmpty());
    QCOMPARE(small.records.size(), 1000);
}

// DATE() and TIME() columns are laid out by their type, so such a select streams past
// the held rows' limit; anything more around them is still held.
void tst_HostLimits::datesAndTimesAreNotHeld()
{
    HostSettings settings;
    settings.maxHeldRowBytes = 1 << 20;
    auto host = startHost(settings);
    QVERIFY(host);
    auto client = connectClient(*host, true);
    QVERIFY(client);
    const CallReply streamed = client->select(
        QStringLiteral("SELECT ORDERNO, DATE('2026-12-15-10.20.30.000000') AS D, TIME('2026-12-15 10:20:30') T "
                       "FROM SAMPLE.ORDERLINE ORDER BY ORDERNO DESC"));
    QVERIFY(streamed.complete);
    QVERIFY2(streamed.messages.isEmpty(), qPrintable(streamed.messages.join(u'\n')));
    // More than 50000 rows pass the 1 MiB held-row limit because these columns stream.
    QVERIFY(streamed.records.size() > 50000);
    // Laid out by type: a DATE takes 10 characters (2026-12-15) and a TIME takes 8 (10:20:30).
    QCOMPARE(streamed.fields.at(1).remoteLength, 10);
    QCOMPARE(streamed.fields.at(2).remoteLength, 8);
    QCOMPARE(streamed.records.last(), (QStringList{streamed.records.last().at(0), QStringLiteral("2026-12-15"),
                                                   QStringLiteral("10:20:30")}));
    // Concatenating the DATE turns the column into text, so it is held again and stopped.
    const CallReply held = client->select(QStringLiteral("SELECT DATE('2026-12-15') || ORDERNO FROM SAMPLE.ORDERLINE"));
    QCOMPARE(held.messages,
             QStringList{QStringLiteral("SQL0666 - SQL query exceeds specified time limit or storage limit.")});
}

void tst_HostLimits::wrongPasswordsDisableTheProfile()
{
    auto host = startHost({});
    QVERIFY(host);
    const QString guessed = QStringLiteral("GUESSED");
    const QString right = QStringLiteral("not guessed");
    QVERIFY(host->addUser(guessed, right));
    auto signOn = [&](HostClient &client, const QString &secret) {
        const CallReply reply = client.call(QStringLiteral("YKSIGNON"),
                                            {{QStringLiteral("USERID"), Wire::RemoteVChar, 12, guessed},
                                             {QStringLiteral("PW"), Wire::RemoteVChar, 130, secret}});
        return reply.complete ? reply.messages.join(u'|') : QStringLiteral("<incomplete>");
    };
    HostClient guesser;
    QVERIFY(guesser.connectTo(host->port()));
    // Each of the five wrong passwords is answered with CPF22E2.
    for (int guess = 1; guess <= 5; ++guess)
        QCOMPARE(signOn(guesser, QStringLiteral("guess %1").arg(guess)),
                 QStringLiteral("CPF22E2 - Password not correct for user profile GUESSED."));
    // Tries are refused unchecked, at once, for a second after the fifth wrong one.
    QElapsedTimer answered;
    answered.start();
    // Within the second after the fifth wrong try, even the right password is refused without
    // being checked.
    QCOMPARE(signOn(guesser, right), QStringLiteral("CPF9898 - Sign-on of GUESSED from this address is refused for 1 "
                                                    "more seconds after repeated wrong passwords."));
    // Under 900 ms shows the refusal was sent at once, not after a delay.
    QVERIFY(answered.elapsed() < 900);
    QTest::qWait(1000);
    const QString disabled = QStringLiteral("CPF22E3 - User profile GUESSED is disabled.");
    // After the wait the profile is disabled, so the right password fails.
    QCOMPARE(signOn(guesser, right), disabled);
    HostClient owner;
    QVERIFY(owner.connectTo(host->port()));
    // A new connection gets the same answer, since the profile itself is disabled.
    QCOMPARE(signOn(owner, right), disabled);
    QVERIFY(host->enableUser(guessed));
    // Once enableUser restores the profile, the right password signs on with no message.
    QCOMPARE(signOn(owner, right), QString());
}

QTEST_GUILESS_MAIN(tst_HostLimits)
#include "tst_HostLimits.moc"
