#include "platform/PasswordVault.h"
#include "platform/Registry.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

class tst_PasswordVault : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void roundTrip_data();
    void roundTrip();
    void plainTextAppearsNowhere();
    void keyFileIsPrivateAndMadeOnce();
    void unauthenticValueGivesNoPassword_data();
    void unauthenticValueGivesNoPassword();
    void foreignKeyGivesNoPassword();
    void damagedKeyFileIsReported();

private:
    void useStore(const QString &folder);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_PasswordVault::useStore(const QString &folder)
{
    qputenv("PILVARO_REGISTRY", QFile::encodeName(m_dir->filePath(folder + "/registry.db")));
}

void tst_PasswordVault::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    useStore("user");
}

void tst_PasswordVault::roundTrip_data()
{
    QTest::addColumn<QString>("password");

    QTest::newRow("plain") << "SECRET1";
    QTest::newRow("empty") << "";
    QTest::newRow("beyond Latin-1") << QString::fromUtf8("pässwörd€𝄞");
    QTest::newRow("quotes and blanks") << "it's  \"x\" ";
    QTest::newRow("long") << QString(300, QChar('k'));
}

void tst_PasswordVault::roundTrip()
{
    QFETCH(QString, password);

    QString error;
    const QByteArray value = PasswordVault::encrypt(password, &error);
    QVERIFY2(!value.isEmpty(), qPrintable(error));
    const std::optional<QString> decrypted = PasswordVault::decrypt(value);
    QVERIFY(decrypted.has_value());
    QCOMPARE(*decrypted, password);
}

void tst_PasswordVault::plainTextAppearsNowhere()
{
    const QString password = QStringLiteral("HUNTER2HUNTER2");
    const QByteArray first = PasswordVault::encrypt(password);
    const QByteArray second = PasswordVault::encrypt(password);
    QVERIFY(first != second); // a fresh nonce each time

    Registry registry;
    QVERIFY(registry.openKey("\\SOFTWARE\\Quillantrex\\Systems\\Prod", true));
    QVERIFY(registry.writeBinary("PID", first));
    QCOMPARE(PasswordVault::decrypt(registry.readBinary("PID")), password);

    QByteArray stored;
    for (const QString &path : {Registry::storePath(), Registry::storePath() + "-wal",
                                PasswordVault::keyPath()}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        stored += file.readAll();
    }
    for (const QByteArray &form : {password.toLatin1(),
                                   QByteArray(reinterpret_cast<const char *>(password.utf16()),
                                              password.size() * 2)}) {
        QVERIFY(!first.contains(form));
        QVERIFY(!stored.contains(form));
    }
}

void tst_PasswordVault::keyFileIsPrivateAndMadeOnce()
{
    const QString keyPath = PasswordVault::keyPath();
    QCOMPARE(QFileInfo(keyPath).absolutePath(), QFileInfo(Registry::storePath()).absolutePath());
    QCOMPARE(QFileInfo(keyPath).fileName(), "registry.key");

    QVERIFY(!PasswordVault::decrypt(QByteArray(40, 'x')).has_value());
    QVERIFY(!QFileInfo::exists(keyPath)); // reading never makes a key

    QVERIFY(!PasswordVault::encrypt("one").isEmpty());
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(keyPath).constData(), &status), 0);
    QCOMPARE(int(status.st_mode & 0777), 0600);
    QCOMPARE(int(status.st_size), 32);

    QFile key(keyPath);
    QVERIFY(key.open(QIODevice::ReadOnly));
    const QByteArray firstKey = key.readAll();
    key.close();
    const QByteArray value = PasswordVault::encrypt("two");
    QVERIFY(key.open(QIODevice::ReadOnly));
    QCOMPARE(key.readAll(), firstKey);
    QCOMPARE(PasswordVault::decrypt(value), QString("two"));
}

void tst_PasswordVault::unauthenticValueGivesNoPassword_data()
{
    QTest::addColumn<int>("flip");         // byte to alter, from the end when negative
    QTest::addColumn<int>("cut");          // bytes removed from the end
    QTest::addColumn<QByteArray>("extra"); // bytes added at the end
    QTest::addColumn<QByteArray>("other"); // a value of its own instead

    QTest::newRow("version byte") << 0 << 0 << QByteArray() << QByteArray();
    QTest::newRow("nonce") << 5 << 0 << QByteArray() << QByteArray();
    QTest::newRow("ciphertext") << 13 << 0 << QByteArray() << QByteArray();
    QTest::newRow("tag") << -1 << 0 << QByteArray() << QByteArray();
    QTest::newRow("truncated") << 999 << 1 << QByteArray() << QByteArray();
    QTest::newRow("extended") << 999 << 0 << QByteArray("x") << QByteArray();
    QTest::newRow("empty") << 999 << 0 << QByteArray() << QByteArray("");
    QTest::newRow("old scrambled format") << 999 << 0 << QByteArray()
                                          << QByteArray("\x93\xa1\x07\x55\x10\x42", 6);
    QTest::newRow("right size, not ours") << 999 << 0 << QByteArray()
                                          << QByteArray(40, '\x01');
}

void tst_PasswordVault::unauthenticValueGivesNoPassword()
{
    QFETCH(int, flip);
    QFETCH(int, cut);
    QFETCH(QByteArray, extra);
    QFETCH(QByteArray, other);

    QByteArray value = PasswordVault::encrypt("SECRET1");
    QVERIFY(PasswordVault::decrypt(value).has_value());
    const int at = flip < 0 ? int(value.size()) + flip : flip;
    if (at < value.size())
        value[at] = char(value[at] ^ 0x01);
    value.chop(cut);
    value += extra;
    if (!other.isNull())
        value = other;
    QVERIFY(!PasswordVault::decrypt(value).has_value());
}

void tst_PasswordVault::foreignKeyGivesNoPassword()
{
    const QByteArray value = PasswordVault::encrypt("SECRET1");
    useStore("another-user");
    QVERIFY(!PasswordVault::decrypt(value).has_value()); // no key at all
    QVERIFY(!PasswordVault::encrypt("theirs").isEmpty());
    QVERIFY(!PasswordVault::decrypt(value).has_value()); // a key of their own
}

void tst_PasswordVault::damagedKeyFileIsReported()
{
    QVERIFY(QDir().mkpath(QFileInfo(PasswordVault::keyPath()).absolutePath()));
    QFile key(PasswordVault::keyPath());
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.write("short");
    key.close();

    QString error;
    QVERIFY(PasswordVault::encrypt("SECRET1", &error).isEmpty());
    QVERIFY2(error.contains(PasswordVault::keyPath()), qPrintable(error));
    QVERIFY(!PasswordVault::decrypt(QByteArray(40, 'x')).has_value());
}

QTEST_GUILESS_MAIN(tst_PasswordVault)

#include "tst_PasswordVault.moc"
