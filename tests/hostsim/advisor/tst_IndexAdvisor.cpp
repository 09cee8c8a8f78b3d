// The simulator's index advice engine on a real SQLite library: which indexes it
// proposes for which statements, in which key order, and what it leaves out.

#include "hostsim/advisor/CollectedWorkload.h"
#include "hostsim/advisor/IndexAdvisor.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/usage/UsageTables.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// 2000 customers and 6000 orders give each customer three orders, by the CUSTNO formula in
// initTestCase.
constexpr int Customers = 2000;
constexpr int Orders = 6000;

struct Workload
{
    QStringList texts;
    qint64 runs;
    double seconds;
};

} // namespace

// Every test advises over one in-memory connection with the SHOP file attached; only the indexes
// init drops differ between tests.
class tst_IndexAdvisor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void proposesKeysInTheirOrder_data();
    void proposesKeysInTheirOrder();
    void addsUpRunsAndSavingsOfTheStatementsThatNeedAnIndex();
    void foldsAShorterKeyIntoTheLongerOneItLeads();
    void textsThatDifferInALiteralArePlannedEach();
    void leavesOutWhatExistingIndexesCover_data();
    void leavesOutWhatExistingIndexesCover();
    void thresholdsFilterTheProposals_data();
    void thresholdsFilterTheProposals();
    void namesAreFreeAndStatementsCreateThem();
    void refusesWhatSqliteCannotPlan();
    void readsTheWorkloadOfOneProfile_data();
    void readsTheWorkloadOfOneProfile();

private:
    QList<IndexProposal> advise(const QStringList &texts, const AdvisorThresholds &thresholds = {});
    QString keysOf(const QList<IndexProposal> &proposals);
    void exec(const QString &sql);

    QTemporaryDir m_dir;
    SqliteConnection m_db;
};

void tst_IndexAdvisor::initTestCase()
{
    SqlError error;
    const QString path = m_dir.filePath(QStringLiteral("SHOP"));
    {
        // The file is created through its own connection, which the inner block ends before the
        // main connection attaches it as schema SHOP.
        SqliteConnection maker;
        QVERIFY(maker.create(path, &error));
    }
    QVERIFY2(m_db.open(QStringLiteral(":memory:"), &error), qPrintable(error.text));
    QVERIFY2(m_db.attach(path, QStringLiteral("SHOP"), &error), qPrintable(error.text));
    exec(QStringLiteral("CREATE TABLE SHOP.CUST (CUSTNO INTEGER PRIMARY KEY, NAME TEXT, CITY TEXT, COUNTRY TEXT)"));
    exec(QStringLiteral("CREATE TABLE SHOP.ORD (ORDNO INTEGER PRIMARY KEY, CUSTNO INTEGER, ORDDATE TEXT, STATUS TEXT)"));
    // LINE's composite primary key on (ORDNO, LINENO) is the own key the "the file's own key
    // serves" row relies on.
    exec(QStringLiteral("CREATE TABLE SHOP.LINE (ORDNO INTEGER, LINENO INTEGER, ITEM INTEGER, PRIMARY KEY (ORDNO, LINENO))"));
    // A recursive CTE counts 1 to Customers: CITY takes 200 values of ten customers each and
    // COUNTRY 5 values of 400, the counts the distinct and encoded-vector checks rest on.
    exec(QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
                        "INSERT INTO SHOP.CUST SELECT I, 'NAME' || I, 'CITY' || (I % 200), 'C' || (I % 5) FROM N")
             .arg(Customers));
    exec(QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
                        "INSERT INTO SHOP.ORD SELECT I, 1 + I % %2, date('2024-01-01', '+' || (I % 700) || ' days'), "
                        "char(65 + I % 4) FROM N")
             .arg(Orders)
             .arg(Customers));
    // One line per order, so LINE has 6000 rows with item ORDNO % 97.
    exec(QStringLiteral("INSERT INTO SHOP.LINE SELECT ORDNO, 1, ORDNO % 97 FROM SHOP.ORD"));
}

void tst_IndexAdvisor::init()
{
    // Each test starts without the indexes any test creates; IF EXISTS keeps the drops from
    // failing when they are absent.
    exec(QStringLiteral("DROP INDEX IF EXISTS SHOP.ORDSTS"));
    exec(QStringLiteral("DROP INDEX IF EXISTS SHOP.CUSTIX001"));
    exec(QStringLiteral("DROP INDEX IF EXISTS SHOP.CUSTCTY"));
    exec(QStringLiteral("DROP INDEX IF EXISTS SHOP.ORDOPEN"));
}

void tst_IndexAdvisor::exec(const QString &sql)
{
    SqlError error;
    QVERIFY2(m_db.execute(sql, &error), qPrintable(error.text));
}

QList<IndexProposal> tst_IndexAdvisor::advise(const QStringList &texts, const AdvisorThresholds &thresholds)
{
    // A fresh advisor each call, told to advise on SHOP only; every text counts as 10 runs taking
    // 100 seconds, and add's result is not checked here.
    IndexAdvisor advisor(m_db, {QStringLiteral("SHOP")});
    for (const QString &text : texts)
        advisor.add({text, 10, 100.0});
    return advisor.proposals(thresholds);
}

// "FILE(KEY ASC, ...)/type" per proposal, by saving.
QString tst_IndexAdvisor::keysOf(const QList<IndexProposal> &proposals)
{
    QStringList parts;
    for (const IndexProposal &proposal : proposals)
        parts << proposal.file + u'(' + proposal.keyList() + QStringLiteral(")/") + proposal.type;
    return parts.join(QStringLiteral("; "));
}

void tst_IndexAdvisor::proposesKeysInTheirOrder_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    // CITY, compared for equality, leads the key and NAME's range follows it.
    QTest::newRow("equality before range") << QString()
        << "SELECT * FROM SHOP/CUST WHERE NAME > 'NAME5' AND CITY = 'CITY7'" << "CUST(CITY ASC, NAME ASC)/B";
    QTest::newRow("range then ordering") << QString()
        << "SELECT * FROM SHOP/ORD WHERE ORDDATE >= '2024-03-01' ORDER BY STATUS DESC" << "ORD(ORDDATE ASC, STATUS DESC)/B";
    // ORDSTS on STATUS serves the search but not the ordering, so a key of STATUS then ORDDATE
    // DESC is proposed.
    QTest::newRow("ordering an index search lacks")
        << "CREATE INDEX SHOP.ORDSTS ON ORD (STATUS)"
        << "SELECT * FROM SHOP.ORD WHERE STATUS = 'A' ORDER BY ORDDATE DESC" << "ORD(STATUS ASC, ORDDATE DESC)/B";
    // C is narrowed by CITY, so the proposal is for ORD's join column, which lets the join go from
    // CUST to ORD by key.
    QTest::newRow("join better started from the selecting file") << QString()
        << "SELECT C.NAME, O.ORDDATE FROM SHOP.CUST C, SHOP.ORD O WHERE O.CUSTNO = C.CUSTNO AND C.CITY = 'CITY9'"
        << "ORD(CUSTNO ASC)/B";
    QTest::newRow("join built a temporary index") << QString()
        << "SELECT C.NAME FROM SHOP.CUST C, SHOP.ORD O WHERE O.STATUS = C.CITY" << "ORD(STATUS ASC)/B";
    // COUNTRY holds only 5 values among 2000 customers, and the proposal type is E rather than B.
    QTest::newRow("few distinct values: encoded vector") << QString()
        << "SELECT NAME FROM SHOP.CUST WHERE COUNTRY = 'C3'" << "CUST(COUNTRY ASC)/E";
    // ": H" is a host variable; the statement is still planned and CITY proposed.
    QTest::newRow("host variables are values")
        << QString() << "DECLARE C1 CURSOR FOR SELECT NAME FROM SHOP.CUST WHERE CITY = : H" << "CUST(CITY ASC)/B";
    QTest::newRow("a subquery's selection") << QString()
        << "SELECT * FROM SHOP.ORD WHERE CUSTNO IN (SELECT CUSTNO FROM SHOP.CUST WHERE CITY = 'CITY3')"
        << "CUST(CITY ASC)/B";
    // LINE's primary key already leads with ORDNO, so nothing is proposed.
    QTest::newRow("the file's own key serves") << QString() << "SELECT * FROM SHOP.LINE WHERE ORDNO = 5" << "";
    QTest::newRow("nothing selected, nothing ordered") << QString() << "SELECT COUNT(*) FROM SHOP.CUST" << "";
    QTest::newRow("ordering by an expression") << QString()
        << "SELECT * FROM SHOP.CUST ORDER BY NAME || CITY" << "";
}

void tst_IndexAdvisor::proposesKeysInTheirOrder()
{
    QFETCH(QString, existing);
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    // The extra index exists only for its row; init drops it before the next.
    if (!existing.isEmpty())
        exec(existing);
    QCOMPARE(keysOf(advise({statement})), expected);
}

void tst_IndexAdvisor::addsUpRunsAndSavingsOfTheStatementsThatNeedAnIndex()
{
    IndexAdvisor advisor(m_db, {QStringLiteral("SHOP")});
    // Two CITY statements with 40 and 60 runs and 500 seconds in all; ORDNO = 4 goes by the
    // primary key and adds nothing, so one proposal remains.
    QVERIFY(advisor.add({QStringLiteral("SELECT * FROM SHOP.CUST WHERE CITY = 'CITY1'"), 40, 200.0}));
    QVERIFY(advisor.add({QStringLiteral("SELECT NAME FROM SHOP.CUST WHERE CITY = 'CITY2'"), 60, 300.0}));
    QVERIFY(advisor.add({QStringLiteral("SELECT * FROM SHOP.ORD WHERE ORDNO = 4"), 1000, 900.0}));
    const QList<IndexProposal> proposals = advisor.proposals();
    QCOMPARE(proposals.size(), 1);
    const IndexProposal &proposal = proposals.first();
    QCOMPARE(proposal.statements, 2);
    // builds is the runs added up: 40 + 60 = 100.
    QCOMPARE(proposal.builds, 100);
    // Most of a scan's time goes when ten rows of two thousand are read by key.
    QVERIFY2(proposal.saving > 400 && proposal.saving < 500, qPrintable(QString::number(proposal.saving)));
    // distinct is CITY's 200 values.
    QCOMPARE(proposal.distinct, 200);
    QCOMPARE(proposal.buildSeconds, 0.0);
}

void tst_IndexAdvisor::foldsAShorterKeyIntoTheLongerOneItLeads()
{
    // The CITY-only statement is folded into CITY, NAME, which it leads, giving two statements;
    // NAME is not a leading key of CITY, NAME, so it keeps its own proposal, listed second.
    const QList<IndexProposal> proposals = advise(
        {QStringLiteral("SELECT * FROM SHOP.CUST WHERE CITY = 'CITY1'"),
         QStringLiteral("SELECT * FROM SHOP.CUST WHERE CITY = 'CITY1' AND NAME < 'NAME3'"),
         QStringLiteral("SELECT * FROM SHOP.CUST WHERE NAME = 'NAME3'")});
    QCOMPARE(keysOf(proposals), QStringLiteral("CUST(CITY ASC, NAME ASC)/B; CUST(NAME ASC)/B"));
    QCOMPARE(proposals.first().statements, 2);
}

// A partial index serves one status and not the others: statements whose texts
// differ only in that literal lack an index or not as each one's own plan says.
void tst_IndexAdvisor::textsThatDifferInALiteralArePlannedEach()
{
    // ORDOPEN indexes ORDDATE only for rows with STATUS 'A'.
    exec(QStringLiteral("CREATE INDEX SHOP.ORDOPEN ON ORD (ORDDATE) WHERE STATUS = 'A'"));
    IndexAdvisor advisor(m_db, {QStringLiteral("SHOP")});
    // The two identical 'A' texts (30 and 20 runs) are served by ORDOPEN; 'B' and 'C' are not, so
    // the proposal has 2 statements and 7 + 5 = 12 builds.
    for (const auto &[status, runs] : {std::pair{"A", 30}, {"B", 7}, {"A", 20}, {"C", 5}}) {
        QVERIFY(advisor.add({QStringLiteral("SELECT * FROM SHOP.ORD WHERE STATUS = '%1' AND ORDDATE > '2024-05-01'")
                                 .arg(QLatin1String(status)),
                             runs, 100.0}));
    }
    const QList<IndexProposal> proposals = advisor.proposals();
    QCOMPARE(keysOf(proposals), QStringLiteral("ORD(STATUS ASC, ORDDATE ASC)/B"));
    QCOMPARE(proposals.first().statements, 2);
    QCOMPARE(proposals.first().builds, 12);
}

void tst_IndexAdvisor::leavesOutWhatExistingIndexesCover_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("expected");
    // An index covers the proposal when its keys are the proposed ones or begin with them; the
    // same columns in another order do not cover it.
    QTest::newRow("none") << QString() << "CUST(CITY ASC, NAME ASC)/B";
    QTest::newRow("same keys") << "CREATE INDEX SHOP.CUSTIX001 ON CUST (CITY, NAME)" << "";
    QTest::newRow("leading keys") << "CREATE INDEX SHOP.CUSTIX001 ON CUST (CITY, NAME, COUNTRY)" << "";
    QTest::newRow("keys in another order") << "CREATE INDEX SHOP.CUSTIX001 ON CUST (NAME, CITY)"
                                           << "CUST(CITY ASC, NAME ASC)/B";
}

void tst_IndexAdvisor::leavesOutWhatExistingIndexesCover()
{
    QFETCH(QString, index);
    QFETCH(QString, expected);
    // The statement's plan is taken before the index exists, as from an older profile.
    IndexAdvisor advisor(m_db, {QStringLiteral("SHOP")});
    QVERIFY(advisor.add({QStringLiteral("SELECT * FROM SHOP.CUST WHERE CITY = 'CITY1' AND NAME > 'N'"), 5, 50.0}));
    // The index is made after add, so only proposals() can see it.
    if (!index.isEmpty())
        exec(index);
    QCOMPARE(keysOf(advisor.proposals()), expected);
}

void tst_IndexAdvisor::thresholdsFilterTheProposals_data()
{
    QTest::addColumn<double>("minSeconds");
    QTest::addColumn<int>("minBuilds");
    QTest::addColumn<int>("minStatements");
    QTest::addColumn<int>("count");
    // CITY's proposal has 2 statements and 20 builds, NAME's 1 and 10: a minimum of 11 builds or 2
    // statements keeps CITY only, and 1000 seconds is far above the 300 the three statements take
    // in all.
    QTest::newRow("none") << 0.0 << 0 << 0 << 2;
    QTest::newRow("builds") << 0.0 << 11 << 0 << 1;
    QTest::newRow("statements") << 0.0 << 0 << 2 << 1;
    QTest::newRow("seconds") << 1000.0 << 0 << 0 << 0;
}

void tst_IndexAdvisor::thresholdsFilterTheProposals()
{
    QFETCH(double, minSeconds);
    QFETCH(int, minBuilds);
    QFETCH(int, minStatements);
    QFETCH(int, count);
    // CITY: two statements of ten runs each; NAME: one.
    const QList<IndexProposal> proposals = advise({QStringLiteral("SELECT * FROM SHOP.CUST WHERE CITY = 'CITY1'"),
                                                   QStringLiteral("SELECT * FROM SHOP.CUST WHERE CITY = 'CITY2'"),
                                                   QStringLiteral("SELECT * FROM SHOP.CUST WHERE NAME = 'NAME2'")},
                                                  {minSeconds, minBuilds, minStatements});
    QCOMPARE(proposals.size(), count);
}

void tst_IndexAdvisor::namesAreFreeAndStatementsCreateThem()
{
    // The existing index takes the first name, so proposals are named 002 and 003; leading with
    // COUNTRY, it covers neither proposal.
    exec(QStringLiteral("CREATE INDEX SHOP.CUSTIX001 ON CUST (COUNTRY, NAME, CITY)"));
    const QList<IndexProposal> proposals = advise({QStringLiteral("SELECT * FROM SHOP.CUST WHERE CITY = 'CITY1'"),
                                                   QStringLiteral("SELECT * FROM SHOP.CUST WHERE NAME = 'NAME2'")});
    QCOMPARE(proposals.size(), 2);
    QCOMPARE(proposals.at(0).indexName, QStringLiteral("CUSTIX002"));
    QCOMPARE(proposals.at(1).indexName, QStringLiteral("CUSTIX003"));
    // createStatement writes SHOP/ names with a slash and each key with its direction.
    QCOMPARE(proposals.at(0).createStatement(),
             QStringLiteral("CREATE INDEX SHOP/CUSTIX002 ON SHOP/CUST (%1 ASC)").arg(proposals.at(0).keys.first()));
}

void tst_IndexAdvisor::refusesWhatSqliteCannotPlan()
{
    IndexAdvisor advisor(m_db, {QStringLiteral("SHOP")});
    // An unknown table, a syntax error and an empty text each make add return false and leave
    // nothing behind.
    QVERIFY(!advisor.add({QStringLiteral("SELECT * FROM SHOP.NOSUCH WHERE A = 1"), 1, 1.0}));
    QVERIFY(!advisor.add({QStringLiteral("SELEC * FROM"), 1, 1.0}));
    QVERIFY(!advisor.add({QString(), 1, 1.0}));
    QVERIFY(advisor.proposals().isEmpty());
}

void tst_IndexAdvisor::readsTheWorkloadOfOneProfile_data()
{
    QTest::addColumn<qint64>("profile");
    QTest::addColumn<QStringList>("expected"); // "text runs seconds", by statement id
    // Runs 1 to 6 belong to A, B, B, A, B, C with 1 to 6 seconds, so every run gives A 1 + 4 = 5
    // and B 2 + 3 + 5 = 10.
    QTest::newRow("every run") << qint64(-1) << QStringList{"A 2 5", "B 3 10", "C 1 6"};
    // Profile 1 lists runs 1, 2, 4 and run 2 again: A from runs 1 and 4, B from run 2 counted
    // once.
    QTest::newRow("a profile, a run listed twice in it") << qint64(1) << QStringList{"A 2 5", "B 1 2"};
    // Profile 2 lists runs 3, 5, 6: B 3 + 5 = 8 seconds, C 6.
    QTest::newRow("another profile") << qint64(2) << QStringList{"B 2 8", "C 1 6"};
    // Profile 3 lists no run; D never ran and appears in no row.
    QTest::newRow("a profile without runs") << qint64(3) << QStringList();
}

// The runs of the statements a profile lists, each once, added up per statement;
// a statement none of whose runs the profile lists is left out.
void tst_IndexAdvisor::readsTheWorkloadOfOneProfile()
{
    QFETCH(qint64, profile);
    QFETCH(QStringList, expected);
    SqliteConnection repository;
    SqlError error;
    QVERIFY2(repository.open(QStringLiteral(":memory:"), &error), qPrintable(error.text));
    // The schema creates YKRSTMT, YKRSDETAIL and YKRPRFDX in the in-memory repository.
    QVERIFY2(repository.execute(UsageTables::schema(), &error), qPrintable(error.text));
    QVERIFY2(repository.execute(QStringLiteral("INSERT INTO YKRSTMT VALUES (1, 'A'), (2, 'B'), (3, 'C'), (4, 'D')"), &error),
             qPrintable(error.text));
    // Runs 1 to 6 of A, B, B, A, B, C, taking 1 to 6 seconds; D never ran.
    const int statementOfRun[] = {1, 2, 2, 1, 2, 3};
    for (int run = 1; run <= 6; ++run) {
        // The ninth value is run × 1000000, which the workload reads back as run seconds.
        QVERIFY2(repository.execute(QStringLiteral("INSERT INTO YKRSDETAIL VALUES (%1, %2, 1, 1, 0, '2025-01-01 00:00:00', "
                                                   "0, 0, %3, 1, 0, 0, 0, 0, 'N', 'N', 'N', 'N', 'N', 'N')")
                                        .arg(run)
                                        .arg(statementOfRun[run - 1])
                                        .arg(run * 1000000),
                                    &error),
                 qPrintable(error.text));
    }
    // Each triple starts with a run and then a profile; the two rows for run 2 in profile 1 differ
    // only in the last value.
    QVERIFY2(repository.execute(QStringLiteral("INSERT INTO YKRPRFDX VALUES (1, 1, 1), (2, 1, 1), (4, 1, 1), (2, 1, 2), "
                                               "(3, 2, 1), (5, 2, 1), (6, 2, 1)"),
                                &error),
             qPrintable(error.text));
    QList<WorkloadStatement> workload;
    QString readError;
    // Profile -1 reads every run; the result comes in statement id order.
    QVERIFY2(CollectedWorkload::read(repository, profile, &workload, &readError), qPrintable(readError));
    QStringList read;
    for (const WorkloadStatement &each : workload)
        read << QStringLiteral("%1 %2 %3").arg(each.text).arg(each.runs).arg(each.seconds);
    QCOMPARE(read, expected);
}

QTEST_GUILESS_MAIN(tst_IndexAdvisor)
#include "tst_IndexAdvisor.moc"
