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
    void refusesBadArguments_data();
    void refusesBadArguments();

private:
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

void tst_HostsimProgram::initAddUserServe()
{
    QTemporaryDir dir;
    QCOMPARE(runTool({QStringLiteral("init"), dir.path()}), 0);
    QByteArray errors;
    QCOMPARE(runTool({QStringLiteral("init"), dir.path()}, {}, &errors), 1);
    QVERIFY(errors.contains("already holds a host"));
    QCOMPARE(runTool({QStringLiteral("adduser"), dir.path(), QStringLiteral("tester")}, "pass word\n"), 0);

    QProcess server;
    server.start(QStringLiteral(HOSTSIM_EXECUTABLE),
                 {QStringLiteral("serve"), dir.path(), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
    QVERIFY(server.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), 30000);
    const QString line = QString::fromLatin1(server.readLine()).trimmed();
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+) \\(loopback only\\)$")).match(line);
    QVERIFY2(match.hasMatch(), qPrintable(line));
    const quint16 port = quint16(match.captured(1).toUInt());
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
