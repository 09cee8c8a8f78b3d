/*
 * Tests UserStore over one host folder made by HostSimulator::initHost. The tests check that
 * passwords are kept only as salted hashes and that bad names are refused. They also cover
 * consecutive wrong passwords disabling a profile, what a sign-on returns when the system database
 * is missing or refuses writes, hash upgrades and stores that lack the status columns. Every test
 * except the last builds its own UserStore over the shared m_dir, so profiles made by earlier
 * tests stay in it. consecutiveFailuresDisableTheProfile signs DAVE on with the password set in
 * passwordIsKeptOnlyAsSaltedHash, so it depends on test order. Every sign-on is given the same
 * m_unwritten, so state kept outside the database carries from one call to the next.
 */
#include "hostsim/HostSimulator.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostStorage.h"
#include "hostsim/users/PasswordHash.h"
#include "hostsim/users/UnwrittenSignOns.h"
#include "hostsim/users/UserStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class tst_UserStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void passwordIsKeptOnlyAsSaltedHash();
    void changedPasswordReplacesTheOld();
    void refusesBadNames_data();
    void refusesBadNames();
    void consecutiveFailuresDisableTheProfile_data();
    void consecutiveFailuresDisableTheProfile();
    void storageFailureIsNeitherAcceptedNorRefused_data();
    void storageFailureIsNeitherAcceptedNorRefused();
    void aStoreTakingNoWritesCountsInMemory();
    void olderHashIsUpgradedAtTheNextGoodSignOn();
    void storeOfAnOlderSimulatorIsUpgraded();

private:
    QTemporaryDir m_dir;
    // Shared by every sign-on in every test, so state a sign-on keeps outside the database
    // survives into later calls and later tests.
    UnwrittenSignOns m_unwritten;
};

void tst_UserStore::initTestCase()
{
    QString error;
    QVERIFY2(HostSimulator::initHost(m_dir.path(), &error), qPrintable(error));
    // A second initHost on a folder that already holds a host must fail and say so.
    QVERIFY(!HostSimulator::initHost(m_dir.path(), &error));
    QVERIFY(error.contains(QStringLiteral("already holds a host")));
}

void tst_UserStore::passwordIsKeptOnlyAsSaltedHash()
{
    const UserStore users{HostStorage(m_dir.path())};
    QString error;
    const QString secret = QStringLiteral("Plain-Text-Secret-42");
    // The profile is given in lower case, yet sign-ons as DAVE work and the query below finds
    // DAVE, so names are stored upper-cased.
    QVERIFY(users.setPassword(QStringLiteral("dave"), secret, &error));
    QVERIFY(users.setPassword(QStringLiteral("erin"), secret, &error));
    QCOMPARE(users.signOn(QStringLiteral("DAVE"), secret, 5, m_unwritten), UserStore::SignOn::Accepted);
    // Passwords are case-sensitive: the lower-cased secret is refused.
    QCOMPARE(users.signOn(QStringLiteral("DAVE"), secret.toLower(), 5, m_unwritten), UserStore::SignOn::Refused);
    // An unknown profile gets the same Refused as a wrong password, so a caller cannot tell the
    // two apart.
    QCOMPARE(users.signOn(QStringLiteral("NOBODY"), secret, 5, m_unwritten), UserStore::SignOn::Refused);
    QDir folder(m_dir.path());
    // Every file in the host folder is scanned for the secret's UTF-8 bytes, and the file name is
    // reported if they are found.
    for (const QString &name : folder.entryList({QStringLiteral("*")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(!bytes.contains(secret.toUtf8()), qPrintable(name));
    }
    SqliteConnection db;
    SqlError failure;
    ResultTable rows;
    QVERIFY(db.open(HostStorage(m_dir.path()).systemDatabasePath(), &failure));
    QVERIFY(db.run(QStringLiteral("SELECT HASH, SALT FROM USERS WHERE PROFILE IN ('DAVE', 'ERIN')"), {}, &rows, &failure));
    QCOMPARE(rows.rows.size(), 2);
    // Same password, different salts: different hashes.
    QVERIFY(rows.rows.at(0).at(0) != rows.rows.at(1).at(0));
    // The salts also differ, which shows that each profile gets its own salt.
    QVERIFY(rows.rows.at(0).at(1) != rows.rows.at(1).at(1));
}

void tst_UserStore::changedPasswordReplacesTheOld()
{
    const UserStore users{HostStorage(m_dir.path())};
    QString error;
    // The profile is made first with group DBAGRP. The check at the end shows that setting
    // passwords leaves the group as it was.
    QVERIFY(users.addProfile({QStringLiteral("FRANK"), false, QStringLiteral("DBAGRP"), QStringLiteral("Frank")}, &error));
    QVERIFY(users.setPassword(QStringLiteral("FRANK"), QStringLiteral("one"), &error));
    QVERIFY(users.setPassword(QStringLiteral("FRANK"), QStringLiteral("two"), &error));
    QCOMPARE(users.signOn(QStringLiteral("FRANK"), QStringLiteral("one"), 5, m_unwritten), UserStore::SignOn::Refused);
    QCOMPARE(users.signOn(QStringLiteral("FRANK"), QStringLiteral("two"), 5, m_unwritten), UserStore::SignOn::Accepted);
    QCOMPARE(users.profile(QStringLiteral("FRANK")).group, QStringLiteral("DBAGRP"));
}

void tst_UserStore::refusesBadNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    // Eleven letters is refused as too long.
    QTest::newRow("too long") << QStringLiteral("ABCDEFGHIJK") << QStringLiteral("x");
    QTest::newRow("starts with a digit") << QStringLiteral("1ABC") << QStringLiteral("x");
    QTest::newRow("quote") << QStringLiteral("A'B") << QStringLiteral("x");
    // A null QString stands for an empty password.
    QTest::newRow("empty password") << QStringLiteral("GINA") << QString();
}

void tst_UserStore::refusesBadNames()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QString error;
    // A temporary UserStore is enough: setPassword must fail and leave a non-empty error.
    QVERIFY(!UserStore(HostStorage(m_dir.path())).setPassword(name, password, &error));
    QVERIFY(!error.isEmpty());
}

void tst_UserStore::consecutiveFailuresDisableTheProfile_data()
{
    QTest::addColumn<int>("attempts");
    // An attempt of "+" is replaced by the right password in the test body.
    QTest::addColumn<QStringList>("passwords"); // "+" the right one, others wrong
    QTest::addColumn<QList<UserStore::SignOn>>("outcomes");
    using S = UserStore::SignOn;
    // With a limit of 5, four failures followed by a good sign-on reset the count, so the next
    // four failures disable nothing.
    QTest::newRow("a good sign-on starts the count again")
        << 5 << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"+"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"+"_s}
        << QList<S>{S::Refused, S::Refused, S::Refused, S::Refused, S::Accepted,
                    S::Refused, S::Refused, S::Refused, S::Refused, S::Accepted};
    // A limit of 0 means no limit: six failures in a row still leave the right password accepted.
    QTest::newRow("no limit: never disabled")
        << 0 << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"+"_s}
        << QList<S>{S::Refused, S::Refused, S::Refused, S::Refused, S::Refused, S::Refused, S::Accepted};
    // Only the right password learns that the profile is disabled: a wrong one is refused
    // as for a profile that does not exist.
    QTest::newRow("the fifth failure disables")
        << 5 << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"+"_s, u"f"_s}
        << QList<S>{S::Refused, S::Refused, S::Refused, S::Refused, S::Refused, S::Disabled, S::Refused};
}

void tst_UserStore::consecutiveFailuresDisableTheProfile()
{
    QFETCH(int, attempts);
    QFETCH(QStringList, passwords);
    QFETCH(QList<UserStore::SignOn>, outcomes);
    const UserStore users{HostStorage(m_dir.path())};
    const QString name = QStringLiteral("HENRY");
    const QString right = QStringLiteral("the right one");
    QString error;
    QVERIFY(users.setPassword(name, right, &error));
    // HENRY is reused by every data row of this shared folder and may be left disabled by the
    // previous row, so each row enables it before counting.
    QVERIFY(users.enable(name, &error));
    for (int i = 0; i < passwords.size(); ++i) {
        const QString attempt = passwords.at(i) == u"+"_s ? right : passwords.at(i);
        QCOMPARE(users.signOn(name, attempt, attempts, m_unwritten), outcomes.at(i));
    }
    // Another profile is not touched; enabling lets the right password in again.
    QCOMPARE(users.signOn(QStringLiteral("DAVE"), QStringLiteral("Plain-Text-Secret-42"), 5, m_unwritten), UserStore::SignOn::Accepted);
    QVERIFY(users.enable(name, &error));
    QCOMPARE(users.signOn(name, right, 5, m_unwritten), UserStore::SignOn::Accepted);
    // Enabling a profile that does not exist fails with a not-found message.
    QVERIFY(!users.enable(QStringLiteral("NOBODY"), &error));
    QCOMPARE(error, QStringLiteral("User profile NOBODY not found."));
}

void tst_UserStore::storageFailureIsNeitherAcceptedNorRefused_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("right password, store gone") << QStringLiteral("the right one");
    QTest::newRow("wrong password, store gone") << QStringLiteral("a guess");
}

void tst_UserStore::storageFailureIsNeitherAcceptedNorRefused()
{
    QFETCH(QString, password);
    const HostStorage storage(m_dir.path());
    const UserStore users{storage};
    const QString name = QStringLiteral("IVAN");
    QString error;
    QVERIFY(users.setPassword(name, QStringLiteral("the right one"), &error));
    const QString store = storage.systemDatabasePath();
    // Renaming the database away makes the store unreadable until it is renamed back.
    QVERIFY(QFile::rename(store, store + u".away"_s));
    for (int attempt = 0; attempt < 6; ++attempt)
        QCOMPARE(users.signOn(name, password, 5, m_unwritten), UserStore::SignOn::Unavailable);
    QVERIFY(QFile::rename(store + u".away"_s, store));
    // Nothing was counted: the profile is enabled and its password still lets it in.
    ResultTable none;
    SqlError failure;
    QVERIFY(SqliteConnection::runOnce(store, u"SELECT FAILURES, STATUS FROM USERS WHERE PROFILE = ?"_s, {name}, &none,
                                      &failure));
    // After the database is back, FAILURES is still 0 and the profile still enabled: unavailable
    // attempts were not counted.
    QCOMPARE(none.rows.value(0), (QVariantList{qint64(0), u"*ENABLED"_s}));
    QCOMPARE(users.signOn(name, QStringLiteral("the right one"), 5, m_unwritten), UserStore::SignOn::Accepted);
}

// A store that is read but takes no write (the disk is full) still lets users in, and
// counts wrong passwords in memory until it takes writes again.
void tst_UserStore::aStoreTakingNoWritesCountsInMemory()
{
    const HostStorage storage(m_dir.path());
    const UserStore users{storage};
    const QString name = QStringLiteral("JUDY");
    const QString right = QStringLiteral("the right one");
    QString error;
    QVERIFY(users.setPassword(name, right, &error));
    const QString store = storage.systemDatabasePath();
    ResultTable rows;
    SqlError failure;
    // Rereads the stored row each time it is called. A failed query leaves the previous rows in
    // place.
    const auto stored = [&] {
        SqliteConnection::runOnce(store, u"SELECT FAILURES, STATUS FROM USERS WHERE PROFILE = ?"_s, {name}, &rows,
                                  &failure);
        return rows.rows.value(0);
    };
    // FAILURES is set to 2 directly, so the checks below can tell that the store itself was never
    // updated.
    QVERIFY(SqliteConnection::runOnce(store, u"UPDATE USERS SET FAILURES = 2 WHERE PROFILE = ?"_s, {name}, &rows,
                                      &failure));
    // The trigger makes every UPDATE of USERS fail with SQLite's full-disk text while reads keep
    // working, which imitates a full disk without filling one.
    const QString fullDisk = QStringLiteral("CREATE TRIGGER FULL BEFORE UPDATE ON USERS "
                                            "BEGIN SELECT RAISE(FAIL, 'database or disk is full'); END");
    QVERIFY2(SqliteConnection::runOnce(store, fullDisk, {}, &rows, &failure), qPrintable(failure.text));
    // The good sign-on's reset and the next wrong passwords wait in memory; the fifth in
    // a row disables the profile there.
    QCOMPARE(users.signOn(name, right, 5, m_unwritten), UserStore::SignOn::Accepted);
    for (int attempt = 0; attempt < 5; ++attempt)
        QCOMPARE(users.signOn(name, QStringLiteral("a guess"), 5, m_unwritten), UserStore::SignOn::Refused);
    QCOMPARE(users.signOn(name, right, 5, m_unwritten), UserStore::SignOn::Disabled);
    // The database still shows the 2 and *ENABLED set before the trigger existed.
    QCOMPARE(stored(), (QVariantList{qint64(2), u"*ENABLED"_s}));
    QVERIFY(SqliteConnection::runOnce(store, u"DROP TRIGGER FULL"_s, {}, &rows, &failure));
    // The next sign-on, of anyone, writes them first.
    QCOMPARE(users.signOn(QStringLiteral("NOBODY"), right, 5, m_unwritten), UserStore::SignOn::Refused);
    QCOMPARE(stored(), (QVariantList{qint64(5), u"*DISABLED"_s}));
    QVERIFY(users.enable(name, &error));
    QCOMPARE(users.signOn(name, right, 5, m_unwritten), UserStore::SignOn::Accepted);
}

namespace {

// Returns ITERATIONS and HASH of one profile, or an empty list when there is no such row or the
// query fails.
QVariantList storedHash(const QString &dir, const QString &profile)
{
    ResultTable rows;
    SqlError failure;
    SqliteConnection::runOnce(HostStorage(dir).systemDatabasePath(),
                              QStringLiteral("SELECT ITERATIONS, HASH FROM USERS WHERE PROFILE = ?"), {profile}, &rows,
                              &failure);
    return rows.rows.value(0);
}

} // namespace

void tst_UserStore::olderHashIsUpgradedAtTheNextGoodSignOn()
{
    const UserStore users{HostStorage(m_dir.path())};
    const QString name = QStringLiteral("IRIS");
    const QString secret = QStringLiteral("older");
    // Half of the current work factor, so the stored hash counts as an older one.
    const int older = PasswordHash::workFactor() / 2;
    const PasswordHash old = PasswordHash::create(secret, older);
    ResultTable ignored;
    SqlError failure;
    // The row is inserted directly, bypassing setPassword, so that it keeps the older iteration
    // count.
    QVERIFY(SqliteConnection::runOnce(HostStorage(m_dir.path()).systemDatabasePath(),
                                      QStringLiteral("INSERT INTO USERS (PROFILE, ITERATIONS, SALT, HASH) VALUES (?, ?, ?, ?)"),
                                      {name, old.iterations(), old.salt(), old.hash()}, &ignored, &failure));
    QCOMPARE(users.signOn(name, QStringLiteral("wrong"), 5, m_unwritten), UserStore::SignOn::Refused);
    // A wrong password must not upgrade anything: the iteration count is still the older one.
    QCOMPARE(storedHash(m_dir.path(), name).value(0).toInt(), older);
    QCOMPARE(users.signOn(name, secret, 5, m_unwritten), UserStore::SignOn::Accepted);
    const QVariantList upgraded = storedHash(m_dir.path(), name);
    // After the right password, the row holds the current work factor and a new hash.
    QCOMPARE(upgraded.value(0).toInt(), PasswordHash::workFactor());
    QVERIFY(upgraded.value(1).toByteArray() != old.hash());
    // The upgraded hash still accepts the same password.
    QCOMPARE(users.signOn(name, secret, 5, m_unwritten), UserStore::SignOn::Accepted);
}

// A store without the status columns gets them, its profiles enabled.
void tst_UserStore::storeOfAnOlderSimulatorIsUpgraded()
{
    // A folder of its own, so that dropping columns does not touch the store shared by the other
    // tests.
    QTemporaryDir dir;
    QString error;
    QVERIFY(HostSimulator::initHost(dir.path(), &error));
    const HostStorage storage(dir.path());
    ResultTable ignored;
    SqlError failure;
    // STATUS and FAILURES are dropped, giving a USERS table without the status columns.
    QVERIFY(SqliteConnection::runOnce(storage.systemDatabasePath(),
                                      QStringLiteral("ALTER TABLE USERS DROP COLUMN STATUS"), {}, &ignored, &failure));
    QVERIFY(SqliteConnection::runOnce(storage.systemDatabasePath(),
                                      QStringLiteral("ALTER TABLE USERS DROP COLUMN FAILURES"), {}, &ignored, &failure));
    const UserStore users(storage);
    // setPassword already works on the store without the status columns.
    QVERIFY(users.setPassword(QStringLiteral("JACK"), QStringLiteral("pw"), &error));
    HostSimulator host(dir.path());
    // The host is started on the old store before the sign-on and the upgrade below.
    QVERIFY(host.start());
    QCOMPARE(users.signOn(QStringLiteral("JACK"), QStringLiteral("pw"), 5, m_unwritten), UserStore::SignOn::Accepted);
    // upgrade must still succeed after the host has started on the store and a sign-on has run.
    QVERIFY(users.upgrade(&error));
}

QTEST_GUILESS_MAIN(tst_UserStore)
#include "tst_UserStore.moc"
