// The hostsim executable as scripts use it: init, adduser, serve.

#include "tests/hostsim/HostClient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

class tst_HostsimProgram : public QObject
{
    Q_OBJECT

private slots:
    void initAddUserServe();
    void passwordsHashedAtTheWorkFactor();
    void aKilledServerLeavesNoSilentGap();
    void aKillLosesNoRecordOfAnAnsweredStatement();
    void stopsPromptlyWhileAStatementRuns();
    void refusesBadArguments_data();
    void refusesBadArguments();

private:
    // Starts `hostsim serve DIR` on a free loopback port; 0 when it did not start.
    static quint16 serve(QProcess &server, const QString &dir);
    // Returns the exit code, −1 if the executable did not start, or −2 if it ran past 60 s. Input
    // goes to stdin, which is then closed, so a tool reading a password sees end of input. Stderr
    // goes into errors when it is given.
    static int runTool(const QStringList &arguments, const QByteArray &input = QByteArray(), QByteArray *errors = nullptr);
    // The first column of a select on a library file of a host no server serves.
    static QStringList column(const QString &file, const QString &select);
};

QStringList tst_HostsimProgram::column(const QString &file, const QString &select)
{
    QStringList values;
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    // Opens read-only; if the open or the prepare fails, the result is an empty list. The finalize
    // and close below also run on null handles, which SQLite accepts.
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, select.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))).trimmed();
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return values;
}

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
    // Port 0 lets the system pick a free port. The server reports the real port on its first line
    // of output.
    server.start(QStringLiteral(HOSTSIM_EXECUTABLE),
                 {QStringLiteral("serve"), dir, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
    if (!server.waitForStarted())
        return 0;
    QDeadlineTimer deadline(30000);
    // Waits up to 30 s, in 100 ms steps, for a whole first line, and gives up early if the process
    // exits.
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
    // A second init on the same folder fails with code 1 and names the reason on stderr.
    QCOMPARE(runTool({QStringLiteral("init"), dir.path()}, {}, &errors), 1);
    QVERIFY(errors.contains("already holds a host"));
    // The password arrives on stdin with its newline. The sign-ons below show the newline is not
    // stored, and that the lowercase name signs on as TESTER.
    QCOMPARE(runTool({QStringLiteral("adduser"), dir.path(), QStringLiteral("tester")}, "pass word\n"), 0);

    QProcess server;
    const quint16 port = serve(server, dir.path());
    QVERIFY(port != 0);
    // A second server on the same folder would run the scheduler twice.
    QByteArray refusal;
    // The refusal must give the folder's absolute path and the process id of the server already
    // running.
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
    // Five wrong guesses; after them, even the right password is refused for the profile.
    for (int guess = 0; guess < 5; ++guess)
        QVERIFY(!guesser.signOn(QStringLiteral("TESTER"), QStringLiteral("guess")));
    QVERIFY(!guesser.signOn(QStringLiteral("TESTER"), QStringLiteral("pass word")));
    // Reuses errors from the earlier call. An unknown profile gives code 1 and a not-found
    // message.
    QCOMPARE(runTool({QStringLiteral("enableuser"), dir.path(), QStringLiteral("NOBODY")}, {}, &errors), 1);
    QVERIFY(errors.contains("User profile NOBODY not found."));
    QCOMPARE(runTool({QStringLiteral("enableuser"), dir.path(), QStringLiteral("tester")}), 0);
    // The guesses still hold this address off for a second, and tries refused meanwhile
    // are not counted. Each try signs on a connection of its own: QTRY_VERIFY asks again
    // once it holds.
    QTRY_VERIFY_WITH_TIMEOUT(HostClient::signedOn(port, QStringLiteral("TESTER"), QStringLiteral("pass word")), 10000);

    // Terminate asks for a stop rather than killing the process, so a normal exit is expected.
    server.terminate();
    QVERIFY(server.waitForFinished(30000));
    QCOMPARE(server.exitStatus(), QProcess::NormalExit);
}

// Passwords are hashed at the full work factor unless the environment asks for fewer
// (as the test suite does), and never below the least; fewer is said on stderr.
void tst_HostsimProgram::passwordsHashedAtTheWorkFactor()
{
    QTemporaryDir dir;
    QCOMPARE(runTool({QStringLiteral("init"), dir.path()}), 0);
    // Each pair holds a profile name and the iteration count it must be stored with. FULL sets no
    // variable and expects 600000. FEWER asks for 2000 and gets it. LEAST asks for 5 and must be
    // raised to 1000.
    const QList<std::pair<QString, int>> cases = {{"FULL", 600000}, {"FEWER", 2000}, {"LEAST", 1000}};
    for (const auto &[profile, iterations] : cases) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removed first so a value set in the test environment itself cannot reach the FULL case.
        environment.remove(QStringLiteral("HOSTSIM_PASSWORD_ITERATIONS"));
        if (profile == QLatin1String("FEWER"))
            environment.insert(QStringLiteral("HOSTSIM_PASSWORD_ITERATIONS"), QStringLiteral("2000"));
        if (profile == QLatin1String("LEAST"))
            environment.insert(QStringLiteral("HOSTSIM_PASSWORD_ITERATIONS"), QStringLiteral("5"));
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(HOSTSIM_EXECUTABLE), {QStringLiteral("adduser"), dir.path(), profile});
        tool.write("secret\n");
        tool.closeWriteChannel();
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        // The "for tests only" notice must appear exactly when the count is below 600000.
        QCOMPARE(tool.readAllStandardError().contains("for tests only"), iterations < 600000);
    }
    sqlite3 *db = nullptr;
    // Reads system.db directly once every adduser has finished.
    QCOMPARE(sqlite3_open_v2(QDir(dir.path()).filePath(QStringLiteral("system.db")).toUtf8().constData(), &db,
                             SQLITE_OPEN_READONLY, nullptr),
             SQLITE_OK);
    // The guard closes the database even when a failing QCOMPARE returns early.
    auto closeDb = qScopeGuard([db] { sqlite3_close(db); });
    for (const auto &[profile, iterations] : cases) {
        sqlite3_stmt *statement = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "SELECT ITERATIONS FROM USERS WHERE PROFILE = ?", -1, &statement, nullptr),
                 SQLITE_OK);
        const QByteArray name = profile.toUtf8();
        sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        const bool found = sqlite3_step(statement) == SQLITE_ROW;
        // A missing user yields −1, which fails the comparison below.
        const int stored = found ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        QCOMPARE(stored, iterations);
    }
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
    // serve yields 0 on failure, so the connect and sign-on then fail and the check reports it.
    QVERIFY(signedOn(client, serve(server, dir.path())));
    // Creates a profile named KILLED, looks up its DBID, and records TESTER as its current user.
    // The CALL then starts a collection run for that id.
    QVERIFY(ran(client.command(QStringLiteral("YKPGM/CRTPRF PRF('KILLED')  PRFTYPE(*ALL)"))));
    const QString id =
        client.select(QStringLiteral("SELECT DBID FROM YKDATA/YKDBPROF WHERE DBNAME = 'KILLED'")).column(0).value(0).trimmed();
    QVERIFY(!id.isEmpty());
    QVERIFY(ran(client.execute(QStringLiteral("INSERT INTO YKDATA/YKCURUSER VALUES (%1, 'TESTER')").arg(id))));
    QVERIFY(ran(client.execute(QStringLiteral("COMMIT"))));
    QVERIFY(ran(client.command(QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(id))));
    // Fifty selects keep the session busy while the collection runs.
    for (int i = 0; i < 50; ++i)
        QVERIFY(ran(client.select(QStringLiteral("SELECT NAME FROM SAMPLE/CUSTOMER WHERE CUSTNO = %1").arg(i))));
    QVERIFY(ran(client.execute(QStringLiteral("CREATE TABLE QGPL/KILLED (A INTEGER)"))));
    QVERIFY(ran(client.execute(QStringLiteral("COMMIT"))));
    // kill gives the server no chance to stop cleanly, unlike terminate.
    server.kill();
    QVERIFY(server.waitForFinished(30000));

    const QString badRun = QStringLiteral("SELECT DBBADRUN FROM YKDATA/YKDBRUNS WHERE DBID = %1").arg(id);
    HostClient after;
    QVERIFY(signedOn(after, serve(server, dir.path())));
    // After the restart, the run interrupted by the kill must carry DBBADRUN 'Y'.
    QCOMPARE(after.select(badRun).column(0), QStringList{QStringLiteral("Y")});
    // The committed CREATE TABLE must survive the kill; the catalogue lists QGPL/KILLED with
    // attribute TB.
    QCOMPARE(after.select(QStringLiteral("SELECT DBXATR FROM QSYS/QADBXREF WHERE DBXLIB = 'QGPL' AND DBXFIL = 'KILLED'"))
                 .column(0),
             QStringList{QStringLiteral("TB")});
    // Ends the profiles and starts a second run, which the terminate below stops cleanly.
    QVERIFY(ran(after.command(QStringLiteral("YKPGM/ENDPRF PROFILE(*ALL)"))));
    QVERIFY(ran(after.command(QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(id))));
    server.terminate();
    QVERIFY(server.waitForFinished(30000));

    HostClient clean;
    QVERIFY(signedOn(clean, serve(server, dir.path())));
    // Ordered by DBRUNID: the killed run shows 'Y' and the cleanly stopped run shows 'N'.
    QCOMPARE(clean.select(badRun + QStringLiteral(" ORDER BY DBRUNID")).column(0),
             (QStringList{QStringLiteral("Y"), QStringLiteral("N")}));
    server.terminate();
    QVERIFY(server.waitForFinished(30000));
}

// kill -9 in the middle of a stream of audited and governed statements, while another
// job's open transaction holds the data library: after a restart every answered
// statement is in the operation log and the governor's log, each once.
void tst_HostsimProgram::aKillLosesNoRecordOfAnAnsweredStatement()
{
    QTemporaryDir dir;
    QCOMPARE(runTool({QStringLiteral("init"), dir.path()}), 0);
    // QSECOFR sets up the policy; AUDITED sends the statements that are checked.
    for (const char *user : {"qsecofr", "audited"})
        QCOMPARE(runTool({QStringLiteral("adduser"), dir.path(), QLatin1String(user)}, "pass word\n"), 0);
    QProcess server;
    const quint16 port = serve(server, dir.path());
    const auto officer = HostClient::signedOn(port, QStringLiteral("QSECOFR"), QStringLiteral("pass word"));
    QVERIFY(officer);
    const auto ran = [](const CallReply &reply) {
        if (!reply.messages.isEmpty())
            qWarning() << reply.messages;
        return reply.messages.isEmpty();
    };
    // Each policy row goes in through YKSQLEXEC0, with no COMMIT following.
    for (const char *policy :
         {"INSERT INTO YKDATA.YKMONSEC (PROFILE, STARTTIME, ENDTIME, EXITTYPE, ALWACCESS, AUDOP) "
          "VALUES ('AUDITED', '00:00:00', '00:00:00', 'ODBC', 1, 1)",
          "INSERT INTO YKDATA.YKTIME VALUES (99, 'All day', 'All day', '00:00:00', '00:00:00')",
          "INSERT INTO YKDATA.YKTEMPLSEC VALUES ('KILLED', 'kill', 'IBMCA', 1, 1, '*NONE', ' ')",
          "INSERT INTO YKDATA.YKTEMPLAUD (TEMPLNAME, TEMPLDESC, EXITTYPE, AUDSQL) VALUES ('KILLED', 'kill', 'IBMCA', 1)",
          "INSERT INTO YKDATA.YKMONRES VALUES ('KILLED', 99, 'AUDITED', 'IBMCA')"})
        QVERIFY(ran(officer->execute(QLatin1String(policy), QStringLiteral("YKSQLEXEC0"))));
    QVERIFY(ran(officer->command(QStringLiteral("ADDRVEXIT FUNCTION(*ODBC)"))));
    QVERIFY(ran(officer->call(QStringLiteral("YKAUDOPR"), {{"PROFILE", Wire::RemoteChar, 10, QStringLiteral("*ALL")},
                                                          {"UPDATETYPE", Wire::RemoteChar, 9, QStringLiteral("*ALL")}})));
    // The officer's open transaction holds the data library's write turn from now on.
    QVERIFY(ran(officer->execute(QStringLiteral("UPDATE YKDATA.YKSCD SET SCDDSP = SCDDSP"))));
    const auto audited = HostClient::signedOn(port, QStringLiteral("AUDITED"), QStringLiteral("pass word"));
    QVERIFY(audited);
    QStringList answered;
    // Adding i makes each statement's text unique, so the logs can be matched against answered one
    // to one and in order.
    for (int i = 0; i < 300; ++i) {
        const QString statement = QStringLiteral("SELECT COUNT(*) + %1 FROM SAMPLE.ITEM").arg(i);
        QVERIFY(ran(audited->select(statement)));
        answered << statement;
    }
    // Mid-stream: one more is on its way.
    const QString unanswered = QStringLiteral("SELECT COUNT(*) + 300 FROM SAMPLE.ITEM");
    // Sent without waiting for the reply, so the 301st statement may or may not be answered before
    // the kill.
    QVERIFY(audited->send(QStringLiteral("YKSQLSEL"), {{QStringLiteral("SQLLEN"), Wire::RemoteShort, 2,
                                                        qint64(unanswered.size())},
                                                       {QStringLiteral("SQLSTMT"), Wire::RemoteVChar, 100, unanswered},
                                                       {QStringLiteral("ROWLIMIT"), Wire::RemoteLong, 4, qint64(0)}}));
    server.kill();
    QVERIFY(server.waitForFinished(30000));

    // A clean stop after the restart writes what it moves.
    QVERIFY(serve(server, dir.path()) != 0);
    server.terminate();
    QVERIFY(server.waitForFinished(30000));
    // Reads the data library's file directly, after the second server has stopped.
    const QString library = dir.path() + QStringLiteral("/libraries/YKDATA.db");
    for (const char *log : {"YKSQLLOG WHERE PROFILE = 'AUDITED'", "YKRVLOG WHERE PROFILE = 'AUDITED' AND EVENT = 'SQL'"}) {
        // The LIKE pattern picks only this test's statements, and ROWID gives the order they were
        // written. Each log must equal answered exactly, with no entry missing, added or repeated.
        QStringList kept = column(library, QStringLiteral("SELECT STATEMENT FROM %1 AND STATEMENT LIKE 'SELECT COUNT(*) + %' "
                                                          "ORDER BY ROWID")
                                               .arg(QLatin1String(log)));
        kept.removeAll(unanswered); // answered or not
        QCOMPARE(kept, answered);
    }
}

// A stop request ends the statement a session is running instead of waiting for it:
// the statement below would run until its own limit, minutes away.
void tst_HostsimProgram::stopsPromptlyWhileAStatementRuns()
{
    QTemporaryDir dir;
    QCOMPARE(runTool({QStringLiteral("init"), dir.path()}), 0);
    QCOMPARE(runTool({QStringLiteral("adduser"), dir.path(), QStringLiteral("tester")}, "pass word\n"), 0);
    QProcess server;
    HostClient client;
    QVERIFY(client.connectTo(serve(server, dir.path())));
    QVERIFY(client.signOn(QStringLiteral("TESTER"), QStringLiteral("pass word")));
    // The recursion has no stop condition, so MAX(X) does not return on its own any time soon.
    const QString endless = QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C) "
                                           "SELECT MAX(X) FROM C");
    // Sent without waiting, so the statement is still running when the stop request arrives.
    QVERIFY(client.send(QStringLiteral("YKSQLSEL"),
                        {{QStringLiteral("SQLLEN"), Wire::RemoteShort, 2, qint64(endless.size())},
                         {QStringLiteral("SQLSTMT"), Wire::RemoteVChar, 32000, endless},
                         {QStringLiteral("ROWLIMIT"), Wire::RemoteLong, 4, qint64(0)}}));
    // Let the statement get going before the stop.
    QTest::qWait(500);
    QCOMPARE(server.state(), QProcess::Running);
    QElapsedTimer stopping;
    stopping.start();
    // Terminate sends the stop request. The elapsed time is only logged; the test passes on a
    // normal exit within 30 s and the host closing the client's connection.
    server.terminate();
    QVERIFY(server.waitForFinished(30000));
    qInfo() << "stopped after" << stopping.elapsed() << "ms";
    QCOMPARE(server.exitStatus(), QProcess::NormalExit);
    QVERIFY(client.closedByHost());
}

void tst_HostsimProgram::refusesBadArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // A missing or unknown command exits with 2. A bad listen address, or a folder that holds no
    // host, exits with 1.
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
    // Each row from refusesBadArguments_data runs the tool with its arguments and no input, and
    // compares the exit code.
    QCOMPARE(runTool(arguments), exitCode);
}

QTEST_GUILESS_MAIN(tst_HostsimProgram)
#include "tst_HostsimProgram.moc"
