/*
 * Checks InstanceLock, which lets a single holder own a lock file at a time. acquire returns
 * Acquired, HeldElsewhere or Failed and can fill an error text naming the path. release lets the
 * next acquire succeed and empties the file. wasAbandoned tells a new holder that the file still
 * held a number left by a holder that never released. Each test uses its own temporary folder, so
 * it starts with no lock file.
 */
#include "platform/lock/InstanceLock.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class tst_InstanceLock : public QObject
{
    Q_OBJECT

private slots:
    void oneHolderAtATime();
    void theNextHolderLearnsOfAnAbandonedLock();
    void lockFileIsOwnerOnly();
    void refusals_data();
    void refusals();
};

void tst_InstanceLock::oneHolderAtATime()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("service.lock"));
    InstanceLock first;
    QCOMPARE(first.acquire(path), InstanceLock::Result::Acquired);
    QVERIFY(first.isHeld());

    InstanceLock second;
    QString error;
    // Both locks live in this process, so the holder reported to the refused one is this process's
    // own id.
    QCOMPARE(second.acquire(path, &error), InstanceLock::Result::HeldElsewhere);
    QVERIFY(error.contains(path));
    QVERIFY(!second.isHeld());
    QCOMPARE(second.holder(), qint64(::getpid()));

    // Release empties the file, as the next test confirms, so the second holder finds no number
    // and wasAbandoned stays false.
    first.release();
    QCOMPARE(second.acquire(path), InstanceLock::Result::Acquired);
    QVERIFY(!second.wasAbandoned());
}

// A holder killed before it released leaves its number in the file.
void tst_InstanceLock::theNextHolderLearnsOfAnAbandonedLock()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("service.lock"));
    QFile left(path);
    // Writes the five bytes of a holder number left behind with no release.
    QVERIFY(left.open(QIODevice::WriteOnly) && left.write("4242\n") == 5);
    left.close();
    InstanceLock lock;
    QCOMPARE(lock.acquire(path), InstanceLock::Result::Acquired);
    QVERIFY(lock.wasAbandoned());
    lock.release();
    QCOMPARE(QFileInfo(path).size(), 0);
}

void tst_InstanceLock::lockFileIsOwnerOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("service.lock"));
    InstanceLock lock;
    QCOMPARE(lock.acquire(path), InstanceLock::Result::Acquired);
    struct stat status{};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    // Only the permission bits are compared: read and write for the owner, nothing for the group
    // or others.
    QCOMPARE(status.st_mode & 0777, mode_t(0600));
}

void tst_InstanceLock::refusals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("no folder") << "missing";
    QTest::newRow("a symbolic link") << "link";
}

void tst_InstanceLock::refusals()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    // The missing row points into a folder that does not exist; the link row swaps in a symbolic
    // link whose target "elsewhere" does not exist.
    QString path = dir.filePath(QStringLiteral("missing/service.lock"));
    if (kind == QLatin1String("link")) {
        path = dir.filePath(QStringLiteral("service.lock"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere")), path));
    }
    InstanceLock lock;
    QString error;
    QCOMPARE(lock.acquire(path, &error), InstanceLock::Result::Failed);
    QVERIFY(error.contains(path));
    // Besides failing, acquire must not create the link's target.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("elsewhere"))));
}

// No application object is needed for files and process ids.
QTEST_APPLESS_MAIN(tst_InstanceLock)
#include "tst_InstanceLock.moc"
