/*
 * Checks how users and sign-on failures are stored for a host made once in a temporary folder.
 * initTestCase creates the host, and every later test opens its own UserStore or HostContext on
 * the same path. The tests share that state, so the profiles DAVE, ERIN, FRANK and HENRY and their
 * failure counts are left in place for the tests after them. They check salted hashes, password
 * replacement, refused names and passwords, and sign-on delays that grow but are capped.
 */
#include "hostsim/HostContext.h"
#include "hostsim/HostSimulator.h"
#include "hostsim/HostStorage.h"
#include "hostsim/SqliteConnection.h"
#include "hostsim/UserStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_UserStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void passwordIsKeptOnlyAsSaltedHash();
    void changedPasswordReplacesTheOld();
    void refusesBadNames_data();
    void refusesBadNames();
    void repeatedSignOnFailuresAreHeldBackLonger();

private:
    // Holds the host for every test and is removed with the test object.
    QTemporaryDir m_dir;
};

void tst_UserStore::initTestCase()
{
    QString error;
    QVERIFY2(HostSimulator::initHost(m_dir.path(), &error), qPrintable(error));
    // A second initialisation of the same folder must fail and give a reason.
    QVERIFY(!HostSimulator::initHost(m_dir.path(), &error));
    QVERIFY(error.contains(QStringLiteral("already holds a host")));
}

void tst_UserStore::passwordIsKeptOnlyAsSaltedHash()
{
    const UserStore users{HostStorage(m_dir.path())};
    QString error;
    const QString secret = QStringLiteral("Plain-Text-Secret-42");
    QVERIFY(users.setPassword(QStringLiteral("dave"), secret, &error));
    QVERIFY(users.setPassword(QStringLiteral("erin"), secret, &error));
    // Names are stored in lower case and looked up in upper case, so profile names match
    // regardless of case. The password must match exactly: the lowered secret fails.
    QVERIFY(users.verify(QStringLiteral("DAVE"), secret));
    QVERIFY(!users.verify(QStringLiteral("DAVE"), secret.toLower()));
    QVERIFY(!users.verify(QStringLiteral("NOBODY"), secret));
    QDir folder(m_dir.path());
    // Scans every file in the host folder for the secret's UTF-8 bytes. A hit in any file fails
    // the test and names that file.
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
    // The two salts must differ as well.
    QVERIFY(rows.rows.at(0).at(1) != rows.rows.at(1).at(1));
}

void tst_UserStore::changedPasswordReplacesTheOld()
{
    const UserStore users{HostStorage(m_dir.path())};
    QString error;
    // The profile is made with group DBAGRP first, so the last check shows that setting passwords
    // leaves the other profile fields as they were.
    QVERIFY(users.addProfile({QStringLiteral("FRANK"), false, QStringLiteral("DBAGRP"), QStringLiteral("Frank")}, &error));
    QVERIFY(users.setPassword(QStringLiteral("FRANK"), QStringLiteral("one"), &error));
    QVERIFY(users.setPassword(QStringLiteral("FRANK"), QStringLiteral("two"), &error));
    QVERIFY(!users.verify(QStringLiteral("FRANK"), QStringLiteral("one")));
    QVERIFY(users.verify(QStringLiteral("FRANK"), QStringLiteral("two")));
    QCOMPARE(users.profile(QStringLiteral("FRANK")).group, QStringLiteral("DBAGRP"));
}

void tst_UserStore::refusesBadNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    // Eleven characters, which the row expects to be over the allowed name length.
    QTest::newRow("too long") << QStringLiteral("ABCDEFGHIJK") << QStringLiteral("x");
    QTest::newRow("starts with a digit") << QStringLiteral("1ABC") << QStringLiteral("x");
    QTest::newRow("quote") << QStringLiteral("A'B") << QStringLiteral("x");
    // A valid name with a null password, so only the password can cause the refusal.
    QTest::newRow("empty password") << QStringLiteral("GINA") << QString();
}

void tst_UserStore::refusesBadNames()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QString error;
    QVERIFY(!UserStore(HostStorage(m_dir.path())).setPassword(name, password, &error));
    // Every refusal must also give a reason.
    QVERIFY(!error.isEmpty());
}

void tst_UserStore::repeatedSignOnFailuresAreHeldBackLonger()
{
    HostContext context(m_dir.path());
    const QString name = QStringLiteral("HENRY");
    // The first failure for a name gives no wait. Failures two to five must each wait strictly
    // longer than the one before.
    QCOMPARE(context.signOnFailed(name), 0);
    int previous = 0;
    for (int failure = 2; failure <= 5; ++failure) {
        const int wait = context.signOnFailed(name);
        QVERIFY2(wait > previous, qPrintable(QString::number(failure)));
        previous = wait;
    }
    // After 25 failures in all, each wait stays at or below 4000, so the delay stops growing.
    for (int failure = 0; failure < 20; ++failure)
        QVERIFY(context.signOnFailed(name) <= 4000);
    // Counts are kept per name, so IRIS's first failure still waits nothing.
    QCOMPARE(context.signOnFailed(QStringLiteral("IRIS")), 0);
    // A successful sign-on resets HENRY's count, so his next failure is again free.
    context.signOnSucceeded(name);
    QCOMPARE(context.signOnFailed(name), 0);
}

QTEST_APPLESS_MAIN(tst_UserStore)
#include "tst_UserStore.moc"
