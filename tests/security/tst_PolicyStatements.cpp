/*
 * Checks PolicyStatements without a host: the exact SQL texts that save builds from a PolicyDraft,
 * the sorted profile list and the Telnet notice flag it returns, and the reason it writes to its
 * out parameter when it refuses. deleteRow and select are checked as exact strings. Each test
 * starts from draft(), two profiles, two Monday periods and four interfaces of which three are
 * chosen, and changes only what it tests. QTEST_APPLESS_MAIN runs the tests without a
 * QApplication, since no widget is involved.
 */
#include "security/PolicyStatements.h"
#include "security/TSecAtr.h"

#include <QtTest>

namespace {

// Defaults give an allowing period with no proxy and no audit. auditOperations is written as the
// AUDOP value, 0 or 1.
Period period(const QString &start, const QString &end, const QString &day, bool allow = true,
              const QString &proxy = "*NONE", bool audit = false)
{
    auto settings = std::make_shared<TSecAtr>();
    settings->allowAccess = allow;
    settings->proxyUser = proxy;
    settings->auditOperations = audit;
    return {QTime::fromString(start, "HH:mm:ss"), QTime::fromString(end, "HH:mm:ss"), day, settings};
}

// Two profiles, two periods, three of four interfaces chosen.
PolicyDraft draft()
{
    PolicyDraft draft;
    draft.profiles = {"QPGMR", "ALICE"};
    draft.periods = {period("08:00:00", "17:00:00", "Monday"),
                     period("17:00:00", "00:00:00", "Monday", false, "QSECOFR", true)};
    // DDM is not chosen, so it never appears. The ports are written into LOCALPORT only when
    // specifiedPorts is set; otherwise every row gets 0.
    draft.interfaces = {{"ODBC", true, "8471"}, {"DDM", false, "446"}, {"FTP", true, "0"}, {"TELNET", true, "23"}};
    return draft;
}

// The fixed column order every insert uses: profile, start, end, interface, access, proxy, audit,
// day, port.
const QString insert = "INSERT INTO YKMONSEC (PROFILE,STARTTIME,ENDTIME,EXITTYPE,ALWACCESS,PROXYUSER,AUDOP,"
                       "DAYOFWEEK,LOCALPORT) VALUES(";

} // namespace

// The statements of the security policy editor and list: exact texts, every value a
// literal with its quotes doubled, and names checked before anything is written.
class tst_PolicyStatements : public QObject
{
    Q_OBJECT

private slots:
    void twoProfilesTwoPeriodsThreeInterfaces();
    void portsOnlyWithSpecifiedPorts();
    void telnetNotice_data();
    void telnetNotice();
    void refused_data();
    void refused();
    void hostTextsStayLiterals();
    void deleteMatchesTheWholeKey();
    void selectDoublesQuotes();
};

void tst_PolicyStatements::twoProfilesTwoPeriodsThreeInterfaces()
{
    QString error;
    const auto save = PolicyStatements::save(draft(), &error);
    QVERIFY2(save, qPrintable(error));
    // One DELETE limited to the chosen interfaces and blank-template rows, then the inserts
    // ordered by period, then profile in draft order, then interface in list order: 2 × 2 × 3 = 12
    // inserts.
    const QStringList expected{
        "DELETE FROM YKMONSEC WHERE UPPER(TRIM(PROFILE)) IN ('QPGMR','ALICE') AND EXITTYPE IN ('ODBC','FTP','TELNET') "
        "AND TEMPLNAME = ' '",
        insert + "'QPGMR','08:00:00','17:00:00','ODBC',1,'*NONE', 0,'Monday',0)",
        insert + "'QPGMR','08:00:00','17:00:00','FTP',1,'*NONE', 0,'Monday',0)",
        insert + "'QPGMR','08:00:00','17:00:00','TELNET',1,'*NONE', 0,'Monday',0)",
        insert + "'ALICE','08:00:00','17:00:00','ODBC',1,'*NONE', 0,'Monday',0)",
        insert + "'ALICE','08:00:00','17:00:00','FTP',1,'*NONE', 0,'Monday',0)",
        insert + "'ALICE','08:00:00','17:00:00','TELNET',1,'*NONE', 0,'Monday',0)",
        insert + "'QPGMR','17:00:00','00:00:00','ODBC',0,'QSECOFR', 1,'Monday',0)",
        insert + "'QPGMR','17:00:00','00:00:00','FTP',0,'QSECOFR', 1,'Monday',0)",
        insert + "'QPGMR','17:00:00','00:00:00','TELNET',0,'QSECOFR', 1,'Monday',0)",
        insert + "'ALICE','17:00:00','00:00:00','ODBC',0,'QSECOFR', 1,'Monday',0)",
        insert + "'ALICE','17:00:00','00:00:00','FTP',0,'QSECOFR', 1,'Monday',0)",
        insert + "'ALICE','17:00:00','00:00:00','TELNET',0,'QSECOFR', 1,'Monday',0)",
    };
    QCOMPARE(save->statements, expected);
    // The returned profiles are sorted, ALICE before QPGMR, unlike the draft's order.
    QCOMPARE(save->profiles, QStringList({"ALICE", "QPGMR"}));
    QVERIFY(save->telnetNotice);
}

// With "Except on specified ports" only the interfaces marked there are written, each
// with its port.
void tst_PolicyStatements::portsOnlyWithSpecifiedPorts()
{
    PolicyDraft ports = draft();
    ports.profiles = {"QPGMR"};
    ports.periods = {period("00:00:00", "00:00:00", "All", false)};
    ports.specifiedPorts = true;
    // FTP stays marked in the plain interface list, but with specified ports only the port grid's
    // marks count, so it is left out of the DELETE and the inserts.
    ports.interfaces[2].chosen = false; // FTP marked in the list only
    QString error;
    const auto save = PolicyStatements::save(ports, &error);
    QVERIFY2(save, qPrintable(error));
    // ODBC gets its port 8471 and TELNET 23. The lone period allows nothing (allow = false).
    QCOMPARE(save->statements,
             (QStringList{"DELETE FROM YKMONSEC WHERE UPPER(TRIM(PROFILE)) IN ('QPGMR') AND EXITTYPE IN ('ODBC','TELNET') "
                          "AND TEMPLNAME = ' '",
                          insert + "'QPGMR','00:00:00','00:00:00','ODBC',0,'*NONE', 0,'All',8471)",
                          insert + "'QPGMR','00:00:00','00:00:00','TELNET',0,'*NONE', 0,'All',23)"}));
}

void tst_PolicyStatements::telnetNotice_data()
{
    QTest::addColumn<QStringList>("profiles");
    QTest::addColumn<bool>("telnetChosen");
    QTest::addColumn<bool>("notice");
    // QTCP alone does not raise the notice; adding any other profile does; without TELNET chosen
    // it is never raised.
    QTest::newRow("QTCP only") << QStringList{"QTCP"} << true << false;
    QTest::newRow("another profile") << QStringList{"QTCP", "BOB"} << true << true;
    QTest::newRow("no Telnet") << QStringList{"BOB"} << false << false;
}

void tst_PolicyStatements::telnetNotice()
{
    QFETCH(QStringList, profiles);
    QFETCH(bool, telnetChosen);
    QFETCH(bool, notice);
    PolicyDraft telnet = draft();
    telnet.profiles = profiles;
    telnet.interfaces[3].chosen = telnetChosen;
    QString error;
    const auto save = PolicyStatements::save(telnet, &error);
    QVERIFY2(save, qPrintable(error));
    QCOMPARE(save->telnetNotice, notice);
}

void tst_PolicyStatements::refused_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<QString>("port"); // of ODBC, with specified ports
    QTest::addColumn<QString>("error");
    // Shared end of every name error. Profile names and proxy names use the same rule and differ
    // only in the word before "name".
    const QString rule = " name. A name has 1 to 10 characters A-Z, 0-9, $, #, @ and _, and starts with a letter, "
                         "$, # or @.";
    QTest::newRow("quote in a profile") << "O'BRIEN" << "*NONE" << "0"
                                        << "\"O'BRIEN\" is not a valid profile" + rule;
    QTest::newRow("statement in a profile") << "A');DROP" << "*NONE" << "0"
                                            << "\"A');DROP\" is not a valid profile" + rule;
    QTest::newRow("200 characters") << QString(200, 'A') << "*NONE" << "0"
                                    << "\"" + QString(200, 'A') + "\" is not a valid profile" + rule;
    QTest::newRow("not ASCII") << "ÄLICE" << "*NONE" << "0" << "\"ÄLICE\" is not a valid profile" + rule;
    // *NONE is refused as a profile and *PUBLIC as a proxy. hostTextsStayLiterals shows *PUBLIC is
    // accepted as a profile.
    QTest::newRow("*NONE is no profile") << "*NONE" << "*NONE" << "0" << "\"*NONE\" is not a valid profile" + rule;
    QTest::newRow("quote in a proxy") << "QPGMR" << "X'Y" << "0" << "\"X'Y\" is not a valid proxy user profile" + rule;
    QTest::newRow("*PUBLIC is no proxy") << "QPGMR" << "*PUBLIC" << "0"
                                         << "\"*PUBLIC\" is not a valid proxy user profile" + rule;
    QTest::newRow("port not a number")
        << "QPGMR" << "*NONE" << "84a"
        << "\"84a\" is not a valid port for the interface ODBC. Please specify a value between 1-65535, or 0 for *ALL.";
    // 65536 is one past the 1–65535 range; 0 is accepted and means every port.
    QTest::newRow("port out of range")
        << "QPGMR" << "*NONE" << "65536"
        << "\"65536\" is not a valid port for the interface ODBC. Please specify a value between 1-65535, or 0 for "
           "*ALL.";
    QTest::newRow("empty port")
        << "QPGMR" << "*NONE" << ""
        << "\"\" is not a valid port for the interface ODBC. Please specify a value between 1-65535, or 0 for *ALL.";
    // An empty profile row leaves the draft with no profiles at all, which gives the selection
    // error instead of a name error.
    QTest::newRow("no profile") << "" << "*NONE" << "0" << "You must select at least one profile first.";
}

void tst_PolicyStatements::refused()
{
    QFETCH(QString, profile);
    QFETCH(QString, proxy);
    QFETCH(QString, port);
    QFETCH(QString, error);
    PolicyDraft bad = draft();
    // The valid QPGMR comes first, so a refusal cannot depend on the bad name being the only or
    // the first one.
    bad.profiles = profile.isEmpty() ? QStringList() : QStringList{"QPGMR", profile};
    TSecAtr::of(bad.periods[1]).proxyUser = proxy;
    // The port goes to ODBC, and specifiedPorts is set so the port is actually checked.
    bad.interfaces[0].port = port;
    bad.specifiedPorts = true;
    QString reason;
    QVERIFY(!PolicyStatements::save(bad, &reason));
    QCOMPARE(reason, error);

    // A second, separate check: a fresh valid draft with every interface unchosen must be refused
    // for that reason alone.
    bad = draft();
    for (PolicyInterface &interface : bad.interfaces)
        interface.chosen = false;
    QVERIFY(!PolicyStatements::save(bad, &reason));
    QCOMPARE(reason, QString("Select at least one interface under the Interfaces tab."));
}

// Texts from the host's tables go in intact, as literals.
void tst_PolicyStatements::hostTextsStayLiterals()
{
    PolicyDraft odd = draft();
    odd.profiles = {"*PUBLIC"};
    odd.periods = {period("09:00:00", "10:00:00", "All")};
    // Interface names are not checked against the name rule. A quote is doubled, and semicolons
    // and "--" stay inside the literal.
    odd.interfaces = {{"O'X", true, "0"}, {"A;B--", true, "0"}};
    QString error;
    const auto save = PolicyStatements::save(odd, &error);
    QVERIFY2(save, qPrintable(error));
    QCOMPARE(save->statements,
             (QStringList{"DELETE FROM YKMONSEC WHERE UPPER(TRIM(PROFILE)) IN ('*PUBLIC') AND EXITTYPE IN ('O''X','A;B--') "
                          "AND TEMPLNAME = ' '",
                          insert + "'*PUBLIC','09:00:00','10:00:00','O''X',1,'*NONE', 0,'All',0)",
                          insert + "'*PUBLIC','09:00:00','10:00:00','A;B--',1,'*NONE', 0,'All',0)"}));
}

void tst_PolicyStatements::deleteMatchesTheWholeKey()
{
    // The access, proxy, audit and port fields are present but are not part of the generated
    // WHERE.
    const PolicyRow row{"QPGMR", "08:00:00", "17:00:00", "O'X", "1", "*NONE", "0", "Monday", "0"};
    // Exact PROFILE equality here, unlike the UPPER(TRIM(...)) match of save and select; the
    // template must be blank.
    QCOMPARE(PolicyStatements::deleteRow(row),
             QString("DELETE FROM YKMONSEC WHERE PROFILE = 'QPGMR' AND STARTTIME = '08:00:00' AND ENDTIME = "
                     "'17:00:00' AND DAYOFWEEK = 'Monday' AND EXITTYPE = 'O''X' AND TEMPLNAME = ' '"));
}

void tst_PolicyStatements::selectDoublesQuotes()
{
    // The profile is matched trimmed and case-insensitively, template rows are left out, and the
    // rows come back ordered by interface.
    QCOMPARE(PolicyStatements::select("A'B"),
             QString("SELECT * FROM YKMONSEC WHERE TEMPLNAME = ' ' AND UPPER(TRIM(PROFILE)) = 'A''B' ORDER BY EXITTYPE"));
}

QTEST_APPLESS_MAIN(tst_PolicyStatements)
#include "tst_PolicyStatements.moc"
