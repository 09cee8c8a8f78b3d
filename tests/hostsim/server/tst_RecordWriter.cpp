// The host's records over real TCP: an audited request is answered only once its
// record is kept, whatever another transaction holds of the data library, and every
// answered one ends in YKSQLLOG; a request whose record cannot be kept is not run,
// unless it is the security officer's.

#include "hostsim/HostSimulator.h"
#include "hostsim/sql/SqliteConnection.h"
#include "tests/hostsim/HostClient.h"

#include "hostaccess/wire/WireConstants.h"

#include <QtTest>

#include <memory>

namespace {

const QString password = QStringLiteral("Pass-word1");
const QString officer = QStringLiteral("QSECOFR");
const QString inTransaction = QStringLiteral("YKSQLEXEC");

// The `n`th of the statements the tests send, each its own text.
QString numbered(int n)
{
    return QStringLiteral("SELECT COUNT(*) + %1 FROM SAMPLE.ITEM").arg(n);
}

} // namespace

class tst_RecordWriter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void answeredRequestsAreRecordedWhateverHoldsTheDataLibrary_data();
    void answeredRequestsAreRecordedWhateverHoldsTheDataLibrary();
    void aRequestWhoseRecordCannotBeKeptIsNotRun_data();
    void aRequestWhoseRecordCannotBeKeptIsNotRun();

private:
    std::unique_ptr<HostClient> signOn(const QString &user) const;
    // The numbered statements of `profile`'s operations in YKSQLLOG, once written.
    QStringList recorded(const QString &profile) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HostSimulator> m_host;
};

// ALICE and the security officer are audited all day; BOB is not.
void tst_RecordWriter::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(HostSimulator::initHost(m_dir->path(), nullptr));
    m_host = std::make_unique<HostSimulator>(m_dir->path());
    for (const QString &user : {QStringLiteral("ALICE"), QStringLiteral("BOB"), officer})
        QVERIFY(m_host->addUser(user, password));
    QVERIFY(m_host->start());
    QVERIFY(m_host->query("YKDATA", "DELETE FROM YKMONSEC").ok);
    QVERIFY(m_host->query("YKDATA", "INSERT INTO YKMONSEC (PROFILE, STARTTIME, ENDTIME, EXITTYPE, ALWACCESS, AUDOP) "
                                    "VALUES ('ALICE', '00:00:00', '00:00:00', 'ODBC', 1, 1), "
                                    "('QSECOFR', '00:00:00', '00:00:00', 'ODBC', 1, 1)")
                .ok);
    const auto reloading = signOn(officer);
    QVERIFY(reloading);
    QCOMPARE(reloading
                 ->call(QStringLiteral("YKAUDOPR"), {{"PROFILE", Wire::RemoteChar, 10, QStringLiteral("*ALL")},
                                                     {"UPDATETYPE", Wire::RemoteChar, 9, QStringLiteral("SECURITY")}})
                 .messages,
             QStringList());
}

void tst_RecordWriter::cleanup()
{
    m_host.reset();
    m_dir.reset();
}

std::unique_ptr<HostClient> tst_RecordWriter::signOn(const QString &user) const
{
    return HostClient::signedOn(m_host->port(), user, password);
}

QStringList tst_RecordWriter::recorded(const QString &profile) const
{
    QStringList statements;
    const QueryResult rows = m_host->query(
        "YKDATA", QStringLiteral("SELECT STATEMENT FROM YKSQLLOG WHERE PROFILE = '%1' AND STATEMENT LIKE 'SELECT COUNT(*) + %' "
                                "ORDER BY LOGTIME, ROWID")
                     .arg(profile));
    for (const QVariantList &row : rows.rows)
        statements << row.value(0).toString().trimmed();
    return statements;
}

void tst_RecordWriter::answeredRequestsAreRecordedWhateverHoldsTheDataLibrary_data()
{
    QTest::addColumn<QString>("holder"); // whose open transaction holds the data library's write turn
    QTest::addColumn<QString>("hold");
    const QString write = QStringLiteral("UPDATE YKDATA.YKSCD SET SCDDSP = SCDDSP");
    QTest::newRow("the audited profile's own open write") << QStringLiteral("ALICE") << write;
    QTest::newRow("another job's open write") << QStringLiteral("BOB") << write;
    QTest::newRow("another job's transaction that changed no row")
        << QStringLiteral("BOB") << write + QStringLiteral(" WHERE SCDID < 0");
}

// More requests than a session could once queue for a held library, and the audited
// session ends before the holder does.
void tst_RecordWriter::answeredRequestsAreRecordedWhateverHoldsTheDataLibrary()
{
    QFETCH(QString, holder);
    QFETCH(QString, hold);
    std::unique_ptr<HostClient> holding = signOn(holder);
    QVERIFY(holding);
    QCOMPARE(holding->execute(hold, inTransaction).messages, QStringList());
    std::unique_ptr<HostClient> audited = holder == QLatin1String("ALICE") ? nullptr : signOn(QStringLiteral("ALICE"));
    HostClient &alice = audited ? *audited : *holding;
    QStringList answered;
    for (int i = 0; i < 1100; ++i) {
        const QString statement = numbered(i);
        QCOMPARE(alice.select(statement).messages, QStringList());
        answered << statement;
    }
    audited.reset();
    // Its rollback takes none of them back.
    QCOMPARE(holding->execute(QStringLiteral("ROLLBACK")).messages, QStringList());
    holding.reset();
    QCOMPARE(recorded(QStringLiteral("ALICE")), answered);
}

void tst_RecordWriter::aRequestWhoseRecordCannotBeKeptIsNotRun_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("refusal");
    QTest::newRow("an audited profile")
        << QStringLiteral("ALICE")
        << QStringList{QStringLiteral("CPF9898 - Request not run: its audit record could not be written (database or "
                                      "disk is full).")};
    QTest::newRow("the security officer, audited") << officer << QStringList();
    QTest::newRow("a profile nobody audits") << QStringLiteral("BOB") << QStringList();
}

// The record file's disk fills up: what must be recorded does not run until it has room.
void tst_RecordWriter::aRequestWhoseRecordCannotBeKeptIsNotRun()
{
    QFETCH(QString, user);
    QFETCH(QStringList, refusal);
    const auto alice = signOn(QStringLiteral("ALICE"));
    QVERIFY(alice);
    QCOMPARE(alice->select(numbered(-1)).messages, QStringList()); // the record file holds one
    const QString file = m_dir->path() + QStringLiteral("/records.db");
    ResultTable none;
    SqlError failure;
    QVERIFY2(SqliteConnection::runOnce(file, QStringLiteral("CREATE TRIGGER FULL BEFORE INSERT ON RECORDS BEGIN "
                                                            "SELECT RAISE(FAIL, 'database or disk is full'); END"),
                                       {}, &none, &failure),
             qPrintable(failure.text));
    const auto client = signOn(user);
    QVERIFY(client);
    const QString whileFull = numbered(-2);
    QCOMPARE(client->select(whileFull).messages, refusal);
    QCOMPARE(m_host->statements().contains(whileFull), refusal.isEmpty());

    QVERIFY(SqliteConnection::runOnce(file, QStringLiteral("DROP TRIGGER FULL"), {}, &none, &failure));
    QCOMPARE(client->select(numbered(-3)).messages, QStringList());
    QStringList expected;
    if (user == QLatin1String("ALICE"))
        expected << numbered(-1);
    if (user != QLatin1String("BOB"))
        expected << numbered(-3);
    QCOMPARE(recorded(user), expected);
}

QTEST_GUILESS_MAIN(tst_RecordWriter)
#include "tst_RecordWriter.moc"
