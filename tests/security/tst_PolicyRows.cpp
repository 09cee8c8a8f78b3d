/*
 * Feeds PolicyRows::read lists of policy rows built by row() and checks the RetrievedPolicy it
 * returns. The checks cover the periods shown, the interfaces read, those whose periods differ,
 * the ports spared by exclusions, and the problems reported. shown() renders each period as the
 * editor would, reading its settings through TSecAtr::of and its times through PeriodTime::text.
 * Expected periods therefore appear in 12-hour form, and 00:00:00 appears as 12:00:00 AM.
 */
#include "clientshell/policies/PeriodTime.h"
#include "security/PolicyRows.h"
#include "security/TSecAtr.h"

#include <QtTest>

namespace {

PolicyRow row(const QString &exitType, const QString &start, const QString &end, const QString &day,
              const QString &allow = "1", const QString &proxy = "*NONE", const QString &audit = "0",
              const QString &port = "0")
{
    // Values go in the order PolicyRow takes them: profile, start, end, exit type, allow, proxy,
    // audit, day, port. The defaults give an allowing period with no proxy, no audit and port 0.
    return {"QPGMR", start, end, exitType, allow, proxy, audit, day, port};
}

// "Monday 08:00:00 AM-05:00:00 PM allow *NONE": a period as the editor shows it.
QStringList shown(const QList<Period> &periods)
{
    QStringList list;
    for (const Period &period : periods) {
        const TSecAtr &settings = TSecAtr::of(period);
        // Access reads as allow or exclude, and " audit" is appended only when auditing is set.
        list << QStringLiteral("%1 %2-%3 %4 %5%6")
                    .arg(period.day, PeriodTime::text(period.start), PeriodTime::text(period.end),
                         settings.allowAccess ? "allow" : "exclude", settings.proxyUser,
                         settings.auditOperations ? " audit" : "");
    }
    return list;
}

} // namespace

// A profile's YKMONSEC rows as the policy editor's retrieve reads them.
class tst_PolicyRows : public QObject
{
    Q_OBJECT

private slots:
    void samePeriodsEverywhere();
    void interfacesWithPeriodsOfTheirOwn_data();
    void interfacesWithPeriodsOfTheirOwn();
    void portsMeanExclusion();
    void exclusionsSparingDifferentPorts_data();
    void exclusionsSparingDifferentPorts();
    void unreadableRowsAreLeftOut();
    void periodsEndingBeforeTheyStartAreLeftOut();
};

void tst_PolicyRows::samePeriodsEverywhere()
{
    // Both interfaces carry the same two Monday periods, listed in different orders and with the
    // proxy in different case. They read as one set with no difference, sorted by start, with the
    // proxy upper-cased.
    const RetrievedPolicy policy = PolicyRows::read({
        row("FTP", "08:00:00", "17:00:00", "Monday", "0", "qsecofr", "1"),
        row("FTP", "17:00:00", "00:00:00", "Monday"),
        row("ODBC", "17:00:00", "00:00:00", "Monday"),
        row("ODBC", "08:00:00", "17:00:00", "Monday", "0", "QSECOFR", "1"),
    });
    QCOMPARE(shown(policy.periods), QStringList({"Monday 08:00:00 AM-05:00:00 PM exclude QSECOFR audit",
                                                 "Monday 05:00:00 PM-12:00:00 AM allow *NONE"}));
    QCOMPARE(policy.interfaces, QStringList({"FTP", "ODBC"}));
    QCOMPARE(policy.differing, QStringList());
    QCOMPARE(PolicyRows::differingWarning(policy), QString());
    // Neither excluded period spares a port, so this is false.
    QVERIFY(!policy.excludesWithPorts());
    QVERIFY(policy.problems.isEmpty());
}

void tst_PolicyRows::interfacesWithPeriodsOfTheirOwn_data()
{
    QTest::addColumn<QString>("telnetStart");
    QTest::addColumn<QStringList>("differing");
    QTest::addColumn<QString>("warning");
    // In row one only FTP differs, by its access; in row two TELNET also differs, by its start.
    QTest::newRow("one") << "08:00:00" << QStringList{"FTP"}
                         << "The interface FTP has periods of its own, which differ from those shown (the periods of "
                            "DDM). Saving gives every chosen interface the periods shown.";
    QTest::newRow("two") << "09:00:00" << QStringList{"FTP", "TELNET"}
                         << "The interfaces FTP, TELNET have periods of their own, which differ from those shown (the "
                            "periods of DDM). Saving gives every chosen interface the periods shown.";
}

// The editor shows the first interface's periods and says what a save would do.
void tst_PolicyRows::interfacesWithPeriodsOfTheirOwn()
{
    QFETCH(QString, telnetStart);
    QFETCH(QStringList, differing);
    QFETCH(QString, warning);
    // DDM, listed first, supplies the periods shown; FTP differs because its period excludes,
    // while ODBC matches DDM.
    const RetrievedPolicy policy = PolicyRows::read({
        row("DDM", "08:00:00", "17:00:00", "All"),
        row("FTP", "08:00:00", "17:00:00", "All", "0"),
        row("ODBC", "08:00:00", "17:00:00", "All"),
        row("TELNET", telnetStart, "17:00:00", "All"),
    });
    QCOMPARE(shown(policy.periods), QStringList{"All 08:00:00 AM-05:00:00 PM allow *NONE"});
    QCOMPARE(policy.differing, differing);
    QCOMPARE(PolicyRows::differingWarning(policy), warning);
}

void tst_PolicyRows::portsMeanExclusion()
{
    // FTP excludes while sparing port 21; TELNET excludes with port 0, which puts no entry in
    // ports.
    const RetrievedPolicy policy = PolicyRows::read({
        row("FTP", "00:00:00", "00:00:00", "All", "0", "*NONE", "0", "21"),
        row("TELNET", "00:00:00", "00:00:00", "All", "0"),
    });
    QVERIFY(policy.excludesWithPorts());
    QCOMPARE(policy.ports, (QMap<QString, QString>{{"FTP", "21"}}));
    QCOMPARE(policy.interfaces, QStringList({"FTP", "TELNET"}));
    QCOMPARE(policy.differing, QStringList());
}

void tst_PolicyRows::exclusionsSparingDifferentPorts_data()
{
    // Each entry is "access port" for one period, split on the space below.
    QTest::addColumn<QStringList>("rows"); // access and port of each ODBC period
    QTest::addColumn<QStringList>("problems");
    QTest::newRow("one without a port, one with")
        << QStringList{"0 0", "0 8471"}
        << QStringList{"The excluded periods of QPGMR for the interface ODBC spare different ports (0, 8471). Saving "
                       "gives every period of the interface the port shown."};
    // The ports are listed sorted, not in row order.
    QTest::newRow("two ports") << QStringList{"0 8471", "0 21"}
                               << QStringList{"The excluded periods of QPGMR for the interface ODBC spare different "
                                              "ports (21, 8471). Saving gives every period of the interface the port "
                                              "shown."};
    // The allowed period does not count, and the two exclusions agree on 8471, so no problem is
    // reported.
    QTest::newRow("one port, and an allowed period") << QStringList{"1 0", "0 8471", "0 8471"} << QStringList();
}

// The editor holds one port per interface: periods that spare different ports cannot be
// shown, and a save would give them all the one shown, so the retrieve says so.
void tst_PolicyRows::exclusionsSparingDifferentPorts()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, problems);
    QList<PolicyRow> read;
    for (int period = 0; period < rows.size(); ++period) {
        const QStringList values = rows.at(period).split(u' ');
        // Period i runs from hour 10+i to 11+i, so periods never overlap; for example, the third
        // runs 12:00:00 to 13:00:00.
        read << row("ODBC", QStringLiteral("%1:00:00").arg(period + 10), QStringLiteral("%1:00:00").arg(period + 11),
                    "All", values.at(0), "*NONE", "0", values.at(1));
    }
    QCOMPARE(PolicyRows::read(read).problems, problems);
}

void tst_PolicyRows::unreadableRowsAreLeftOut()
{
    // The first row has an unreadable start and the second an unknown day. Only the third is kept,
    // and each left-out row yields one problem.
    const RetrievedPolicy policy = PolicyRows::read({
        row("ODBC", "8 o'clock", "17:00:00", "All"),
        row("ODBC", "08:00:00", "17:00:00", "Someday"),
        row("ODBC", "18:00:00", "19:00:00", "All"),
    });
    QCOMPARE(shown(policy.periods), QStringList{"All 06:00:00 PM-07:00:00 PM allow *NONE"});
    QCOMPARE(policy.problems,
             QStringList({"A policy row of QPGMR for the interface ODBC (8 o'clock to 17:00:00, All) cannot be read "
                          "and is left out.",
                          "A policy row of QPGMR for the interface ODBC (08:00:00 to 17:00:00, Someday) cannot be "
                          "read and is left out."}));
}

// The host applies a period from its start to its end (midnight, or the day's last
// second, being the end of the day): one that does not end after it starts holds at no
// time, whatever the editor would show.
void tst_PolicyRows::periodsEndingBeforeTheyStartAreLeftOut()
{
    // Rows running 22 to 06 and 10 to 10 are dropped with a problem each. The 00:00:00 end and the
    // 23:59:59 end both count as the day's end, so those two rows are kept.
    const RetrievedPolicy policy = PolicyRows::read({
        row("ODBC", "22:00:00", "06:00:00", "All", "0"),
        row("ODBC", "10:00:00", "10:00:00", "All", "0"),
        row("ODBC", "06:00:00", "22:00:00", "All"),
        row("ODBC", "22:00:00", "00:00:00", "All"),
        row("ODBC", "23:59:59", "23:59:59", "All"),
    });
    QCOMPARE(shown(policy.periods), QStringList({"All 06:00:00 AM-10:00:00 PM allow *NONE",
                                                 "All 10:00:00 PM-12:00:00 AM allow *NONE",
                                                 "All 11:59:59 PM-11:59:59 PM allow *NONE"}));
    QCOMPARE(policy.problems,
             QStringList({"A policy row of QPGMR for the interface ODBC (22:00:00 to 06:00:00, All) does not end "
                          "after it starts, so the host applies it at no time; it is left out.",
                          "A policy row of QPGMR for the interface ODBC (10:00:00 to 10:00:00, All) does not end "
                          "after it starts, so the host applies it at no time; it is left out."}));
}

QTEST_APPLESS_MAIN(tst_PolicyRows)
#include "tst_PolicyRows.moc"
