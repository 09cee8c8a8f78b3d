// With the host's disk full, users still sign on: the security officer gets in to free
// space, and wrong passwords still count. The host lies on a small filesystem of its own
// (a tmpfs mounted in the test's folder, which needs root) that a filler file fills.

#include "tests/hostsim/HostClient.h"

#include "hostsim/HostSimulator.h"
#include "hostsim/sql/SqliteConnection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// One password for both profiles: the officer signs on with it, and the guesser uses it only once,
// to learn that its profile is disabled.
const QString password = QStringLiteral("Full-Disk-1");
const QString officer = QStringLiteral("QSECOFR");
const QString guesser = QStringLiteral("MALLORY");

} // namespace

// Runs the host on a 48 MB tmpfs mounted inside the temporary folder, so that filling it fills the
// host's disk. initTestCase mounts it and cleanupTestCase unmounts it.
class tst_FullDiskSignOn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void signOnWorksReadOnly();

private:
    // Fills the filesystem with one file until no byte more fits.
    bool fill();
    // Reads FAILURES and STATUS of one profile straight from the host's system.db. Returns an
    // empty list when the query fails or finds no row.
    QVariantList stored(const QString &profile) const;

    QTemporaryDir m_dir;
    QString m_disk;
    // Set only after mount succeeded, so that a skipped or failed initTestCase never unmounts
    // anything.
    bool m_mounted = false;
    std::unique_ptr<HostSimulator> m_host;
};

void tst_FullDiskSignOn::initTestCase()
{
    // Without root the whole test case is skipped before anything is mounted, which leaves
    // m_mounted false.
    if (::geteuid() != 0)
        QSKIP("mounting a small filesystem for the host needs root");
    m_disk = m_dir.filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(m_disk));
    // The 48 MB size keeps the amount of data that fill must write small. On failure the message
    // is errno's text.
    QVERIFY2(::mount("tmpfs", m_disk.toLocal8Bit().constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=48m,mode=0700")
                 == 0,
             std::strerror(errno));
    m_mounted = true;
    const QString host = m_disk + QStringLiteral("/host");
    QString error;
    QVERIFY2(HostSimulator::initHost(host, &error), qPrintable(error));
    HostSettings settings;
    settings.signOnDelayMs = 0; // every wrong password is checked and counted
    // The host and its profiles are made on the mounted disk before the filler exists, so setup
    // writes succeed.
    m_host = std::make_unique<HostSimulator>(host, settings);
    QVERIFY(m_host->addUser(officer, password));
    QVERIFY(m_host->addUser(guesser, password));
    QVERIFY(m_host->start());
}

void tst_FullDiskSignOn::cleanupTestCase()
{
    m_host.reset();
    // MNT_DETACH unmounts even if something still holds the filesystem open.
    if (m_mounted)
        ::umount2(m_disk.toLocal8Bit().constData(), MNT_DETACH);
}

bool tst_FullDiskSignOn::fill()
{
    QFile filler(m_disk + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // Chunk sizes halve from 1 MiB down to 1 byte. Each size is written until a write comes back
    // short, so the last free bytes are taken as well. The file is opened unbuffered so that a
    // short write shows up on the call that made it.
    for (qint64 chunk = 1 << 20; chunk > 0; chunk /= 2) {
        const QByteArray bytes(chunk, 'x');
        while (filler.write(bytes) == chunk) {
        }
    }
    return true;
}

QVariantList tst_FullDiskSignOn::stored(const QString &profile) const
{
    ResultTable rows;
    SqlError failure;
    SqliteConnection::runOnce(m_host->dataDir() + QStringLiteral("/system.db"),
                              QStringLiteral("SELECT FAILURES, STATUS FROM USERS WHERE PROFILE = ?"), {profile}, &rows,
                              &failure);
    return rows.rows.value(0);
}

void tst_FullDiskSignOn::signOnWorksReadOnly()
{
    // The officer's own wrong guesses, to be reset by its sign-on.
    for (int guess = 0; guess < 2; ++guess) {
        HostClient client;
        QVERIFY(client.connectTo(m_host->port()) && !client.signOn(officer, QStringLiteral("guess")));
    }
    // Before the disk fills, the two wrong guesses reach the store: FAILURES is 2.
    QCOMPARE(stored(officer), (QVariantList{qint64(2), QStringLiteral("*ENABLED")}));
    QVERIFY(fill());
    ResultTable ignored;
    SqlError full;
    // Shows the disk is full. Giving every row a 200000-character hex text of 100000 random bytes
    // must fail.
    QVERIFY(!SqliteConnection::runOnce(m_host->dataDir() + QStringLiteral("/system.db"),
                                       QStringLiteral("UPDATE USERS SET TEXT = hex(randomblob(100000))"), {}, &ignored,
                                       &full));

    // Five wrong passwords for the guesser on the full disk. Each gets the same not-correct
    // message, and none of them can be stored.
    for (int guess = 0; guess < 5; ++guess) {
        HostClient client;
        QVERIFY(client.connectTo(m_host->port()));
        const CallReply reply = client.call(QStringLiteral("YKSIGNON"),
                                            {{QStringLiteral("USERID"), Wire::RemoteVChar, 12, guesser},
                                             {QStringLiteral("PW"), Wire::RemoteVChar, 130, QStringLiteral("guess")}});
        QCOMPARE(reply.messages,
                 QStringList{QStringLiteral("CPF22E2 - Password not correct for user profile MALLORY.")});
    }
    HostClient disabled;
    QVERIFY(disabled.connectTo(m_host->port()));
    // The right password is now refused as disabled, so the five failures were counted even though
    // nothing could be written.
    const CallReply refused = disabled.call(QStringLiteral("YKSIGNON"),
                                            {{QStringLiteral("USERID"), Wire::RemoteVChar, 12, guesser},
                                             {QStringLiteral("PW"), Wire::RemoteVChar, 130, password}});
    QCOMPARE(refused.messages, QStringList{QStringLiteral("CPF22E3 - User profile MALLORY is disabled.")});

    const auto security = HostClient::signedOn(m_host->port(), officer, password);
    QVERIFY2(security, "the security officer could not sign on to a full disk");
    // Reads still work for the officer on the full disk.
    QCOMPARE(security->select(QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ITEM")).column(0),
             QStringList{QStringLiteral("1000")});
    // The store still holds the guesser's old 0 and *ENABLED, because the counted failures were
    // never written.
    QCOMPARE(stored(guesser), (QVariantList{qint64(0), QStringLiteral("*ENABLED")}));

    // Room again: the next sign-on writes what waited.
    QVERIFY(QFile::remove(m_disk + QStringLiteral("/filler")));
    QVERIFY(HostClient::signedOn(m_host->port(), officer, password));
    // Once space is freed, the officer's sign-on writes the waiting state: the guesser's five
    // failures and the disablement, and the officer's own count reset from 2 to 0.
    QCOMPARE(stored(guesser), (QVariantList{qint64(5), QStringLiteral("*DISABLED")}));
    QCOMPARE(stored(officer), (QVariantList{qint64(0), QStringLiteral("*ENABLED")}));
}

QTEST_GUILESS_MAIN(tst_FullDiskSignOn)
#include "tst_FullDiskSignOn.moc"
