/*
 * Tests PasswordVault's encrypt and decrypt, with the key file kept beside the registry store.
 * init gives each test a new temporary folder, and useStore points the registry store variable
 * into it, so keyPath moves as well and each test starts without a key. Values must round-trip and
 * carry no plain text. They must not decrypt once altered, with another key, for another system
 * name, or while the key file's mode allows access by others. The key file must appear only on the
 * first encrypt, with owner-only permissions, and must stay the same afterwards.
 */
#include "platform/PasswordVault.h"
#include "platform/Registry.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

namespace {
// Every value in these tests is bound to this system name unless a test says otherwise.
const QString systemName = QStringLiteral("PROD");
}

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
    void valueIsBoundToItsSystem_data();
    void valueIsBoundToItsSystem();
    void valueOfTheUnboundFormatIsStillRead();
    void keyFileOthersMayReadIsNotUsed_data();
    void keyFileOthersMayReadIsNotUsed();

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
    // A new folder for each test means no key is left over from an earlier one.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    useStore("user");
}

void tst_PasswordVault::roundTrip_data()
{
    QTest::addColumn<QString>("password");

    QTest::newRow("plain") << "SECRET1";
    QTest::newRow("empty") << "";
    // Includes a character that takes two UTF-16 code units, so surrogate pairs must survive the
    // round trip.
    QTest::newRow("beyond Latin-1") << QString::fromUtf8("pässwörd€𝄞");
    QTest::newRow("quotes and blanks") << "it's  \"x\" ";
    QTest::newRow("long") << QString(300, QChar('k'));
}

void tst_PasswordVault::roundTrip()
{
    QFETCH(QString, password);

    QString error;
    const QByteArray value = PasswordVault::encrypt(password, systemName, &error);
    // error is filled only when encrypt fails, and it then explains why.
    QVERIFY2(!value.isEmpty(), qPrintable(error));
    const std::optional<QString> decrypted = PasswordVault::decrypt(value, systemName);
    QVERIFY(decrypted.has_value());
    QCOMPARE(*decrypted, password);
}

void tst_PasswordVault::plainTextAppearsNowhere()
{
    const QString password = QStringLiteral("HUNTER2HUNTER2");
    const QByteArray first = PasswordVault::encrypt(password, systemName);
    const QByteArray second = PasswordVault::encrypt(password, systemName);
    QVERIFY(first != second); // a fresh nonce each time

    Registry registry;
    QVERIFY(registry.openKey("\\SOFTWARE\\Quillantrex\\Systems\\Prod", true));
    // The value is written to and read back from the registry store, so it must decrypt after
    // being stored as binary.
    QVERIFY(registry.writeBinary("PID", first));
    QCOMPARE(PasswordVault::decrypt(registry.readBinary("PID"), systemName), password);

    QByteArray stored;
    // Opening each file must succeed, so the store, its -wal file and the key file all exist at
    // this point.
    for (const QString &path : {Registry::storePath(), Registry::storePath() + "-wal",
                                PasswordVault::keyPath()}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        stored += file.readAll();
    }
    // The password is searched for in two forms: its Latin-1 bytes, and its UTF-16 code units as
    // QString holds them in memory.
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

    // Decrypt is called before any key exists and must fail.
    QVERIFY(!PasswordVault::decrypt(QByteArray(40, 'x'), systemName).has_value());
    QVERIFY(!QFileInfo::exists(keyPath)); // reading never makes a key

    QVERIFY(!PasswordVault::encrypt("one", systemName).isEmpty());
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(keyPath).constData(), &status), 0);
    // Only the owner may read or write the key file.
    QCOMPARE(int(status.st_mode & 0777), 0600);
    // The key file holds exactly 32 bytes.
    QCOMPARE(int(status.st_size), 32);

    QFile key(keyPath);
    QVERIFY(key.open(QIODevice::ReadOnly));
    const QByteArray firstKey = key.readAll();
    key.close();
    const QByteArray value = PasswordVault::encrypt("two", systemName);
    QVERIFY(key.open(QIODevice::ReadOnly));
    // A second encrypt reuses the existing key rather than writing a new one.
    QCOMPARE(key.readAll(), firstKey);
    QCOMPARE(PasswordVault::decrypt(value, systemName), QString("two"));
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

    QByteArray value = PasswordVault::encrypt("SECRET1", systemName);
    QVERIFY(PasswordVault::decrypt(value, systemName).has_value());
    // A negative flip counts from the end, so -1 is the last byte, which the row names as part of
    // the tag.
    const int at = flip < 0 ? int(value.size()) + flip : flip;
    if (at < value.size())
        value[at] = char(value[at] ^ 0x01);
    value.chop(cut);
    value += extra;
    // isNull tells the unused QByteArray() apart from the empty but non-null QByteArray("") of the
    // "empty" row.
    if (!other.isNull())
        value = other;
    QVERIFY(!PasswordVault::decrypt(value, systemName).has_value());
}

void tst_PasswordVault::foreignKeyGivesNoPassword()
{
    const QByteArray value = PasswordVault::encrypt("SECRET1", systemName);
    useStore("another-user");
    // The new store folder has no key yet, so the value cannot be read.
    QVERIFY(!PasswordVault::decrypt(value, systemName).has_value()); // no key at all
    // This encrypt makes a new key for the other folder; the old value must still fail to decrypt
    // with it.
    QVERIFY(!PasswordVault::encrypt("theirs", systemName).isEmpty());
    QVERIFY(!PasswordVault::decrypt(value, systemName).has_value()); // a key of their own
}

void tst_PasswordVault::damagedKeyFileIsReported()
{
    // The folder is created by hand because no encrypt has run yet to create it.
    QVERIFY(QDir().mkpath(QFileInfo(PasswordVault::keyPath()).absolutePath()));
    QFile key(PasswordVault::keyPath());
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.write("short");
    key.close();

    QString error;
    // A key file of the wrong length makes encrypt fail, return nothing and name the file in its
    // error.
    QVERIFY(PasswordVault::encrypt("SECRET1", systemName, &error).isEmpty());
    QVERIFY2(error.contains(PasswordVault::keyPath()), qPrintable(error));
    // With a damaged key, decrypt also gives no password.
    QVERIFY(!PasswordVault::decrypt(QByteArray(40, 'x'), systemName).has_value());
}

void tst_PasswordVault::valueIsBoundToItsSystem_data()
{
    QTest::addColumn<QString>("readFor");
    QTest::addColumn<bool>("read");
    QTest::newRow("its system") << systemName << true;
    // The system name is matched without regard to case.
    QTest::newRow("its system in small letters") << systemName.toLower() << true;
    QTest::newRow("another system") << QStringLiteral("TEST") << false;
    // A name that only starts with the bound name does not match.
    QTest::newRow("a longer name") << systemName + u'2' << false;
    QTest::newRow("no system") << QString() << false;
}

void tst_PasswordVault::valueIsBoundToItsSystem()
{
    QFETCH(QString, readFor);
    QFETCH(bool, read);
    const QByteArray value = PasswordVault::encrypt("SECRET1", systemName);
    QCOMPARE(PasswordVault::decrypt(value, readFor).has_value(), read);
}

namespace {

// Writes the given bytes as the key file, then sets its permission bits with chmod, so the test
// controls the exact mode.
void writeKey(const QByteArray &bytes, int mode)
{
    QVERIFY(QDir().mkpath(QFileInfo(PasswordVault::keyPath()).absolutePath()));
    QFile key(PasswordVault::keyPath());
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.write(bytes);
    key.close();
    QCOMPARE(::chmod(QFile::encodeName(PasswordVault::keyPath()).constData(), mode_t(mode)), 0);
}

} // namespace

// Saved before values were bound to a system: key of 0x11s, nonce of 0x22s, "OLD-SECRET".
void tst_PasswordVault::valueOfTheUnboundFormatIsStillRead()
{
    writeKey(QByteArray(32, '\x11'), 0600);
    const QByteArray saved = QByteArray::fromHex("01222222222222222222222222" "58bb4364938adc0da06b"
                                                 "96436f2e367fd05ed84273516f213b42");
    // Although this value is bound to no system, it must still decrypt when read for systemName.
    QCOMPARE(PasswordVault::decrypt(saved, systemName), QStringLiteral("OLD-SECRET"));
    QByteArray altered = saved;
    // Changing one bit of the old format must also make decrypt fail.
    altered[14] = char(altered[14] ^ 0x01);
    QVERIFY(!PasswordVault::decrypt(altered, systemName).has_value());
}

void tst_PasswordVault::keyFileOthersMayReadIsNotUsed_data()
{
    QTest::addColumn<int>("mode");
    // Each mode grants some access to the group or to others, which is enough to make the key
    // unusable.
    QTest::newRow("readable by all") << 0644;
    QTest::newRow("readable by the group") << 0640;
    QTest::newRow("writable by the group") << 0620;
}

void tst_PasswordVault::keyFileOthersMayReadIsNotUsed()
{
    QFETCH(int, mode);
    // The first encrypt creates the key with mode 0600; its bytes are then rewritten unchanged,
    // with only the mode loosened.
    const QByteArray value = PasswordVault::encrypt("SECRET1", systemName);
    QFile key(PasswordVault::keyPath());
    QVERIFY(key.open(QIODevice::ReadOnly));
    const QByteArray bytes = key.readAll();
    key.close();
    writeKey(bytes, mode);
    QString error;
    QVERIFY(PasswordVault::encrypt("SECRET2", systemName, &error).isEmpty());
    QCOMPARE(error, QStringLiteral("The password key %1 is not used: it must belong to you and be readable by no "
                                   "one else.").arg(PasswordVault::keyPath()));
    // A key others may access is not used for decrypting either.
    QVERIFY(!PasswordVault::decrypt(value, systemName).has_value());
    writeKey(bytes, 0600);
    // Restoring mode 0600 with the same bytes makes the value readable again, so the refusal came
    // from the mode and not from the content.
    QCOMPARE(PasswordVault::decrypt(value, systemName), QStringLiteral("SECRET1"));
}

// Creates a QCoreApplication and no GUI before running the slots.
QTEST_GUILESS_MAIN(tst_PasswordVault)

#include "tst_PasswordVault.moc"
