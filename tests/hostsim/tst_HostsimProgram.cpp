// The hostsim executable as scripts use it: init, adduser, serve.

#include "tests/hostsim/HostClient.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class tst_HostsimProgram : public QObject
{
    Q_OBJECT

private slots:
    void initAddUserServe();
    void aKilledServerLeavesNoSilentGap();
    void refusesBadArguments_data();
    void refusesBadArguments();

private:
    // Starts `hostsim serve DIR` on a free loopback port; 0 when it did not start.
    static quint16 serve(QProcess &server, const QString &dir);
    static int runTool(const QStringList &arguments, const QByteArray &input = QByteArray(), QByteArray *errors = nullptr);
};

int tst_HostsimProgram::runTool(const QStringList &arguments, const QByteArray &input, QByteArray *errors)
{
    QProcess tool;
    tool.start(QStringLiteral(HOSTSIM_EXECUTABLE), arguments);
    if (!tool.waitForStarted())
        return -1;
    tool.write(input);
    tool.closeWriteChannel();
    if (!tool.waitForFinished(60000))
        return -2;
    if (errors)
        *errors = tool.readAllStandardError();
    return tool.exitCode();
}

quint16 tst_HostsimProgram::serve(QProcess &server, const QString &dir)
{
    server.start(QStringLiteral(HOSTSIM_EXECUTABLE),
                 {QStringLiteral("serve"), dir, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
    if (!server.waitForStarted())
        return 0;
    QDeadlineTimer deadline(30000);
    while (!server.canReadLine() && !deadline.hasExpired() && server.state() == QProcess::Running)
        server.waitForReadyRead(100);
    const QString line = QString::fromLatin1(server.readLine()).trimmed();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+) \\(loopback only\\)$")).match(line);
    if (!match.hasMatch())
        qWarning() << "hostsim serve said" << line << server.readAllStandardError();
    return match.hasMatch() ? quint16(match.captured(1).toUInt()) : 0;
}

void tst_HostsimProgram::initAddUserServe()
{
    QTemporaryDir dir;
    QCOMPARE(runTool({QStringLiteral("init"), dir.path()}), 0);
    QByteArray errors;
    QCOMPARE(runTool({QStringLiteral("init"), dir.path()}, {}, &errors), 1);
    QVERIFY(errors.contains("already holds a host"));
    QCOMPARE(runTool({QStringLiteral("adduser"), dir.path(), QStringLiteral("tester")}, "pass word\n"), 0);

    QProcess server;
    const quint16 port = serve(server, dir.path());
    QVERIFY(port != 0);
    // A second server on the same folder would run the scheduler twice.
    QByteArray refusal;
    QCOMPARE(runTool({QStringLiteral("serve"), dir.path(), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")}, {},
                     &refusal),
             1);
    QVERIFY2(refusal.contains(QStringLiteral("%1 is served by another hostsim already (process %2)")
                                  .arg(QDir(dir.path()).absolutePath())
                                  .arg(server.processId())
                                  .toUtf8()),
             refusal.constData());

    HostClient client;
    QVERIFY(client.connectTo(port));
    QVERIFY(!client.signOn(QStringLiteral("TESTER"), QStringLiteral("pass word\n")));
    QVERIFY(client.signOn(QStringLiteral("TESTER"), QStringLiteral("pass word")));
    QCOMPARE(client.select(QStringLiteral("SELECT COUNT(*) FROM SAMPLE/ORDERS")).column(0), QStringList{QStringLiteral("20000")});

    // Wrong passwords disable the profile until it is enabled again.
    HostClient guesser;
    QVERIFY(guesser.connectTo(port));
    for (int guess = 0; guess < 5; ++guess)
        QVERIFY(!guesser.signOn(QStringLiteral("TESTER"), QStringLiteral("guess")));
    QVERIFY(!guesser.signOn(QStringLiteral("TESTER"), QStringLiteral("pass word")));
    QCOMPARE(runTool({QStringLiteral("enableuser"), dir.path(), QStringLiteral("NOBODY")}, {}, &errors), 1);
    QVERIFY(errors.contains("User profile NOBODY not found."));
    QCOMPARE(runTool({QStringLiteral("enableuser"), dir.path(), QStringLiteral("tester")}), 0);
    QVERIFY(guesser.signOn(QStringLiteral("TESTER"), QStringLiteral("pass word")));

    server.terminate();
    QVERIFY(server.waitForFinished(30000));
    QCOMPARE(server.exitStatus(), QProcess::NormalExit);
}

// kill -9 while a collection runs and a table was just made: after the restart the
// collection run is marked as one with a gap, the catalogue lists the table, and a
// clean stop marks nothing.
void tst_HostsimProgram::aKilledServerLeavesNoSilentGap()
{
    QTemporaryDir dir;
    QCOMPARE(runTool({QStringLiteral("init"), dir.path()}), 0);
    QCOMPARE(runTool({QStringLiteral("adduser"), dir.path(), QStringLiteral("tester")}, "pass word\n"), 0);
    const auto signedOn = [](HostClient &client, quint16 port) {
        return client.connectTo(port) && client.signOn(QStringLiteral("TESTER"), QStringLiteral("pass word"));
    };
    const auto ran = [](const CallReply &reply) {
        if (!reply.messages.isEmpty())
            qWarning() << reply.messages;
        return reply.messages.isEmpty();
    };
    QProcess server;
    HostClient client;
    QVERIFY(signedOn(client, serve(server, dir.path())));
    QVERIFY(ran(client.command(QStringLiteral("YKPGM/CRTPRF PRF('KILLED')  PRFTYPE(*ALL)"))));
    const QString id =
        client.select(QStringLiteral("SELECT DBID FROM YKDATA/YKDBPROF WHERE DBNAME = 'KILLED'")).column(0).value(0).trimmed();
    QVERIFY(!id.isEmpty());
    QVERIFY(ran(client.execute(QStringLiteral("INSERT INTO YKDATA/YKCURUSER VALUES (%1, 'TESTER')").arg(id))));
    QVERIFY(ran(client.execute(QStringLiteral("COMMIT"))));
    QVERIFY(ran(client.command(QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(id))));
    for (int i = 0; i < 50; ++i)
        QVERIFY(ran(client.select(QStringLiteral("SELECT NAME FROM SAMPLE/CUSTOMER WHERE CUSTNO = %1").arg(i))));
    QVERIFY(ran(client.execute(QStringLiteral("CREATE TABLE QGPL/KILLED (A INTEGER)"))));
    QVERIFY(ran(client.execute(QStringLiteral("COMMIT"))));
    server.kill();
    QVERIFY(server.waitForFinished(30000));

    const QString badRun = QStringLiteral("SELECT DBBADRUN FROM YKDATA/YKDBRUNS WHERE DBID = %1").arg(id);
    HostClient after;
    QVERIFY(signedOn(after, serve(server, dir.path())));
    QCOMPARE(after.select(badRun).column(0), QStringList{QStringLiteral("Y")});
    QCOMPARE(after.select(QStringLiteral("SELECT DBXATR FROM QSYS/QADBXREF WHERE DBXLIB = 'QGPL' AND DBXFIL = 'KILLED'"))
                 .column(0),
             QStringList{QStringLiteral("TB")});
    QVERIFY(ran(after.command(QStringLiteral("YKPGM/ENDPRF PROFILE(*ALL)"))));
    QVERIFY(ran(after.command(QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(id))));
    server.terminate();
    QVERIFY(server.waitForFinished(30000));

    HostClient clean;
    QVERIFY(signedOn(clean, serve(server, dir.path())));
    QCOMPARE(clean.select(badRun + QStringLiteral(" ORDER BY DBRUNID")).column(0),
             (QStringList{QStringLiteral("Y"), QStringLiteral("N")}));
    server.terminate();
    QVERIFY(server.waitForFinished(30000));
}

void tst_HostsimProgram::refusesBadArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("no command") << QStringList{} << 2;
    QTest::newRow("unknown command") << QStringList{QStringLiteral("start"), QStringLiteral("/tmp")} << 2;
    QTest::newRow("bad listen address") << QStringList{QStringLiteral("serve"), QStringLiteral("/nonexistent"),
                                                       QStringLiteral("--listen"), QStringLiteral("nowhere")}
                                        << 1;
    QTest::newRow("serve without a host") << QStringList{QStringLiteral("serve"), QStringLiteral("/nonexistent")} << 1;
}

void tst_HostsimProgram::refusesBadArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QCOMPARE(runTool(arguments), exitCode);
}

QTEST_GUILESS_MAIN(tst_HostsimProgram)
#include "tst_HostsimProgram.moc"
