/*
 * Checks that ServicePassword::write leaves a file only its owner may read or write, and that a
 * second write replaces the first without leaving any other file beside it. Also checks that read
 * returns the contents without one trailing line end, and that it refuses a file that group or
 * others may read or that is too long.
 */
#include "pushservice/ServicePassword.h"

#include <QFile>
#include <QTemporaryDir>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

class tst_ServicePassword : public QObject
{
    Q_OBJECT

private slots:
    void writtenOwnerOnlyAndReplaced();
    void read_data();
    void read();
};

// The password sits two folders below the temporary directory, and the test never creates those
// folders, so write must create them. Afterwards the file must hold the second password, carry
// mode 0600, and be the only file in its folder.
void tst_ServicePassword::writtenOwnerOnlyAndReplaced()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("etc/quillantrex/password"));
    QString error;
    QVERIFY2(ServicePassword::write(path, QStringLiteral("first"), &error), qPrintable(error));
    QVERIFY2(ServicePassword::write(path, QStringLiteral("s3cond-Pw"), &error), qPrintable(error));
    struct stat status{};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, mode_t(0600));
    QCOMPARE(ServicePassword::read(path, &error), std::optional<QString>(QStringLiteral("s3cond-Pw")));
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{"password"});
}

// Each row gives the file contents, the permission bits set before reading, and the expected
// password, where a null QString means read must fail. The 0400 row shows that an owner-only read
// permission is accepted, and 2000 bytes is over the length read allows.
void tst_ServicePassword::read_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected");
    QTest::newRow("as written") << QByteArray("pw") << 0600 << "pw";
    QTest::newRow("a line end is not part of it") << QByteArray("pw\n") << 0400 << "pw";
    QTest::newRow("CR LF") << QByteArray("pw\r\n") << 0600 << "pw";
    QTest::newRow("blanks are") << QByteArray(" pw ") << 0600 << " pw ";
    QTest::newRow("group may read") << QByteArray("pw") << 0640 << QString();
    QTest::newRow("others may read") << QByteArray("pw") << 0604 << QString();
    QTest::newRow("too long") << QByteArray(2000, 'x') << 0600 << QString();
}

void tst_ServicePassword::read()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, mode);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("password"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    QString error;
    const auto password = ServicePassword::read(path, &error);
    QCOMPARE(password.value_or(QString()), expected);
    // An error text is set exactly when read fails, and it must never repeat the file's contents.
    QCOMPARE(error.isEmpty(), !expected.isNull());
    QVERIFY(!error.contains(QLatin1String("pw")));
}

QTEST_APPLESS_MAIN(tst_ServicePassword)
#include "tst_ServicePassword.moc"
