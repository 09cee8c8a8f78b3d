/*
 * Provides the shared fixture for the governor tests. initTestCase builds one host with users, the
 * OPERGRP group, QGPL tables filled by a recursive query and a unique index on WIDE, and installs
 * the ODBC and RUNSQLSTM exits through the officer's long-lived session. Tests use helpers to
 * write template rows into YKTEMPLSEC, YKTEMPLRES, YKTEMPLAUD and YKTEMPLACT, assign the templates
 * to profiles in YKMONRES, and reload resources with YKAUDOPR. They then sign users on and read
 * the outcomes from YKRVLOG through events. init wipes the templates, assignments, log and message
 * queue unless keepsPolicies asks to keep them, and scriptOf stores multi-line SQL as a source
 * member for RUNSQLSTM.
 */
#include "tests/hostsim/resources/GovernorTest.h"

#include "hostaccess/wire/WireConstants.h"

#include <QtTest>

namespace {

// values must supply the ten columns ACTION through TASKS, as logAction and cancelWarned do;
// QRYLMT through ILIB always get the six fixed values.
QString actionRow(const QString &policy, int threshold, const QString &values)
{
    return QStringLiteral("INSERT INTO YKTEMPLACT (TEMPLNAME, THRESHOLD, ACTION, ACTIONDET, ACTIONPTY, ACTIONTS, "
                          "ACTIONTSP, ACTIONJOB, ACTIONCPU, ACTIONWARN, PARALLEL, TASKS, QRYLMT, ASYNCJOBS, APYRMT, "
                          "LOCKWAIT, INAME, ILIB) VALUES ('%1', %2, %3, '*SAME', '*SAME', '*SAME', '*SAME', '  ', '*SAME')")
        .arg(policy)
        .arg(threshold)
        .arg(values);
}

} // namespace

using namespace governed;

// Same hour-on-a-fixed-date rule as elsewhere: at(10) is 10:00:00 on that day.
QDateTime governed::at(int hour)
{
    return QDateTime(QDate(2026, 12, 14), QTime(hour, 0));
}

void GovernorTest::initTestCase()
{
    QVERIFY(HostSimulator::initHost(m_dir.path(), nullptr));
    HostSettings settings;
    settings.longestWaitSeconds = 5; // a writer that waits for another's turn shows soon
    m_host = std::make_unique<HostSimulator>(m_dir.path(), settings);
    for (const char *user : {"ALICE", "BOB", "CAROL", "QSECOFR"})
        QVERIFY(m_host->addUser(QLatin1String(user), password));
    QString error;
    QVERIFY2(m_host->setGroup(QStringLiteral("BOB"), QStringLiteral("OPERGRP"), &error), qPrintable(error));
    QVERIFY(m_host->start());
    // Public tables of the general library that every user writes.
    for (const char *table : {"GOVWORK (N INTEGER)", "GROWING (N INTEGER, K INTEGER)"})
        QVERIFY(m_host->query("QGPL", QStringLiteral("CREATE TABLE %1").arg(QLatin1String(table))).ok);
    // The dodges' tables: 1,000, 5,000, 100 and 100,000 rows.
    for (const auto &[table, rows] : {std::pair{"BIG", 1000}, std::pair{"BIG2", 5000}, std::pair{"SMALL", 100},
                                      std::pair{"WIDE", 100000}})
        QVERIFY(m_host->query("QGPL", QStringLiteral("CREATE TABLE %1 AS WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL "
                                                     "SELECT N + 1 FROM R WHERE N < %2) SELECT N AS ID, N % 10 AS K "
                                                     "FROM R")
                                          .arg(QLatin1String(table))
                                          .arg(rows))
                    .ok);
    QVERIFY(m_host->query("QGPL", "CREATE UNIQUE INDEX QGPL.WIDEID ON WIDE (ID)").ok);
    // This session stays open for the whole run and carries every reload and command.
    m_officer = signOn("QSECOFR");
    QVERIFY(m_officer);
    // Each exit is added by command, which requires an empty message list.
    command("ADDRVEXIT FUNCTION(*ODBC)");
    command("ADDRVEXIT FUNCTION(*RUNSQLSTM)");
}

void GovernorTest::init()
{
    // The report rows all read the one set of governed requests their first row made.
    if (keepsPolicies())
        return;
    // Every test that does not keep policies starts at 10:00.
    m_host->setClock(at(10));
    for (const char *table : {"YKTEMPLSEC", "YKTEMPLRES", "YKTEMPLACT", "YKTEMPLAUD", "YKMONRES", "YKRVLOG"})
        QVERIFY(m_host->query("YKDATA", QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))).ok);
    // The message queue is cleared along with the YKDATA tables, so messages from earlier tests
    // are gone.
    QVERIFY(m_host->query("QSYS", "DELETE FROM HSMSGQ").ok);
    reload();
}

void GovernorTest::addTemplate(const QString &name, bool takeActions, bool allowAccess,
                                       const QStringList &actions, const QString &defaults, const QString &tracking,
                                       const QString &exitType)
{
    // Thresholds of 2 and 3 seconds; actions are "threshold:values".
    QStringList statements = {
        QStringLiteral("INSERT INTO YKTEMPLSEC VALUES ('%1', 'test', '%4', %2, %3, '*NONE', ' ')")
            .arg(name)
            .arg(takeActions ? 1 : 0)
            .arg(allowAccess ? 1 : 0)
            .arg(exitType),
        QStringLiteral("INSERT INTO YKTEMPLRES VALUES ('%1', 'test', '%4', %2, %3, 2, 0, 3, 0, 0, 0, 0, 0)")
            .arg(name)
            .arg(takeActions ? 1 : 0)
            .arg(defaults, exitType),
        QStringLiteral("INSERT INTO YKTEMPLAUD (TEMPLNAME, TEMPLDESC, EXITTYPE, TAKEACT, AUDCNCT, AUDSQL, AUDT1, AUDT2, "
                       "AUDT3, AUDT4, AUDSAV, AUDRST, AUDDFT, AUDFAIL) VALUES ('%1', 'test', '%4', %2, %3)")
            .arg(name)
            .arg(takeActions ? 1 : 0)
            .arg(tracking, exitType)};
    // "3:'L', ..." gives threshold 3 and everything after the first colon as the values.
    for (const QString &action : actions)
        statements << actionRow(name, action.section(u':', 0, 0).toInt(), action.section(u':', 1));
    for (const QString &statement : std::as_const(statements)) {
        const QueryResult done = m_host->query("YKDATA", statement);
        // A failed row is reported with its statement text, and QVERIFY2 leaves only addTemplate.
        QVERIFY2(done.ok, qPrintable(statement + ": " + done.error));
    }
}

void GovernorTest::assign(const QString &name, const QString &profile, int frame, const QString &exitType)
{
    // frame goes into TIMEID.
    QVERIFY(m_host->query("YKDATA", QStringLiteral("INSERT INTO YKMONRES (TEMPLNAME, TIMEID, PROFILE, EXITTYPE) "
                                                   "VALUES ('%1', %2, '%3', '%4')")
                                        .arg(name)
                                        .arg(frame)
                                        .arg(profile, exitType))
                .ok);
}

void GovernorTest::reload()
{
    // RESOURCES reloads the templates for every profile through the shared officer session.
    const CallReply reply = m_officer->call(QStringLiteral("YKAUDOPR"),
                                            {{"PROFILE", Wire::RemoteChar, 10, QStringLiteral("*ALL")},
                                             {"UPDATETYPE", Wire::RemoteChar, 9, QStringLiteral("RESOURCES")}});
    QVERIFY(reply.complete);
    QCOMPARE(reply.messages, QStringList());
}

void GovernorTest::command(const QString &text)
{
    QCOMPARE(m_officer->command(text).messages, QStringList());
}

std::unique_ptr<HostClient> GovernorTest::signOn(const QString &user)
{
    auto client = std::make_unique<HostClient>();
    if (!client->connectTo(m_host->port()) || !client->signOn(user, password))
        return nullptr;
    return client;
}

std::unique_ptr<HostClient> GovernorTest::aliceUnder(const QString &name)
{
    assign(name, "ALICE");
    reload();
    return signOn("ALICE");
}

QList<QVariantList> GovernorTest::rows(const QString &sql)
{
    const QueryResult result = m_host->query("YKDATA", sql);
    // A failed query is only warned about and yields no rows, so the caller's comparison shows the
    // failure.
    if (!result.ok)
        qWarning() << result.error;
    return result.rows;
}

QStringList GovernorTest::events(const QString &profile)
{
    QStringList found;
    // Ordered by rowid, so events come out in insertion order; each row's fields are trimmed and
    // joined by single blanks.
    for (const QVariantList &row : rows(QStringLiteral("SELECT EVENT, ACTION, THRESHOLD, SIMULATED, ESTTIME FROM YKRVLOG "
                                                       "WHERE PROFILE = '%1' ORDER BY rowid")
                                            .arg(profile))) {
        QStringList texts;
        for (const QVariant &value : row)
            texts << value.toString().trimmed();
        found << texts.join(u' ');
    }
    return found;
}

std::unique_ptr<HostClient> GovernorTest::aliceUnderTwoSeconds()
{
    for (const QString &exitType : {QStringLiteral("IBMCA"), QStringLiteral("RUNSQLSTM")}) {
        // The names become TWOIBM and TWORUN, one template per exit type.
        const QString name = QStringLiteral("TWO") + exitType.left(3);
        addTemplate(name, true, true, {"2:" + cancelWarned},
                    QStringLiteral("'*SYSVAL', '2', '*SYSVAL', '*NONE', '*SAME', '*SAME', ' ', '*SAME', ' ', 'QUSRSYS', "
                                   "'*SAME', '*SAME'"),
                    QStringLiteral("0, 0, 1, 1, 1, 1, 0, 0, 0, 1"), exitType);
        assign(name, "ALICE", 1, exitType);
    }
    // Their one threshold, 2 seconds.
    if (!m_host->query("YKDATA", "UPDATE YKTEMPLRES SET THRESH2 = 0 WHERE TEMPLNAME LIKE 'TWO%'").ok)
        return nullptr;
    reload();
    auto alice = signOn("ALICE");
    if (alice)
        alice->command(QStringLiteral("CRTSRCPF FILE(QGPL/GOVSRC) RCDLEN(92) MBR(*NONE)"));
    return alice;
}

QString GovernorTest::scriptOf(HostClient &alice, const QString &statement)
{
    // The static counter spans every call in the process, so each script gets a fresh member: S1,
    // S2, and so on.
    static int members = 0;
    const QString member = QStringLiteral("S%1").arg(++members);
    const QString exec0 = QStringLiteral("YKSQLEXEC0");
    const auto done = [](const CallReply &reply) { return reply.messages.isEmpty(); };
    // && stops at the first failure, so no alias is created when ADDPFM fails.
    bool written = done(alice.command(QStringLiteral("ADDPFM FILE(QGPL/GOVSRC) MBR(%1) SRCTYPE(SQL)").arg(member)))
                   && done(alice.execute(QStringLiteral("CREATE ALIAS QTEMP/SCRIPT FOR QGPL/GOVSRC(%1)").arg(member), exec0));
    const QStringList lines = statement.split(u'\n');
    // Each line becomes a record numbered from 1, with quotes doubled: it's becomes it''s.
    for (int i = 0; i < lines.size() && written; ++i)
        written = done(alice.execute(QStringLiteral("INSERT INTO SCRIPT VALUES(%1, 0, '%2')")
                                         .arg(i + 1)
                                         .arg(QString(lines.at(i)).replace(u'\'', QStringLiteral("''"))),
                                     exec0));
    // The drop comes first in the && so it runs even after a failed write, leaving no QTEMP alias
    // behind.
    written = done(alice.execute(QStringLiteral("DROP ALIAS QTEMP/SCRIPT"), exec0)) && written;
    // An empty name signals that some step failed.
    return written ? member : QString();
}
