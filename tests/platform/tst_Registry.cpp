/*
 * Exercises Registry, a key/value store kept in a file: case-blind names, typed values with
 * fallbacks, path resolution, subtree deletion, read-only keys, the store's location from
 * environment variables, file modes, writers in two processes and in a worker thread, and reports
 * of unwritable or damaged stores. Before each test, init points the store variable at a new
 * temporary folder, so every test starts with no store; cleanup puts back HOME and
 * XDG_CONFIG_HOME, which some tests change. The same executable also serves as a child program:
 * main sends --write-values and --check-store to helper functions before any test setup, and the
 * children inherit the parent's environment and so its store.
 */
#include "platform/Registry.h"
#include "platform/RegistryStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace {

// Each writer child writes this many values, and the parent expects exactly twice this many names
// under the shared key.
constexpr int ValuesPerWriter = 300;
const QString SharedKey = QStringLiteral("\\SOFTWARE\\Quillantrex\\Shared");

// Picks the typed writer from the QVariant's type so table rows can hold any value; anything other
// than bool, int or byte array is written as text through toString.
bool write(Registry &registry, const QString &name, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return registry.writeBool(name, value.toBool());
    case QMetaType::Int:
        return registry.writeInteger(name, value.toInt());
    case QMetaType::QByteArray:
        return registry.writeBinary(name, value.toByteArray());
    default:
        return registry.writeString(name, value.toString());
    }
}

// Reads `name` with the reader for the type of `fallback`.
QVariant read(const Registry &registry, const QString &name, const QVariant &fallback)
{
    // Dispatches on the fallback's type, not the stored value's, so a row can read a value back as
    // another type and expect the fallback.
    switch (fallback.typeId()) {
    case QMetaType::Bool:
        return registry.readBool(name, fallback.toBool());
    case QMetaType::Int:
        return registry.readInteger(name, fallback.toInt());
    case QMetaType::QByteArray:
        return registry.readBinary(name, fallback.toByteArray());
    default:
        return registry.readString(name, fallback.toString());
    }
}

// Returns only the permission bits of the path, for example 0600, or -1 when stat fails, so a
// missing file shows up as a failed comparison.
int fileMode(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777)
                                                                    : -1;
}

// Child mode: one of several programs writing to the store at the same time.
int writeValues(const QString &writer)
{
    // A new Registry for every value makes each write open the key again, creating store and key
    // if the other writer has not yet; the first failure is printed and ends the child with exit
    // code 1.
    for (int i = 0; i < ValuesPerWriter; ++i) {
        Registry registry;
        if (!registry.openKey(SharedKey, true)
            || !registry.writeInteger(QStringLiteral("%1-%2").arg(writer).arg(i), i)) {
            qCritical("%s", qUtf8Printable(registry.lastError()));
            return 1;
        }
    }
    return 0;
}

// Child mode: a program starting, as the database program does, reports a damaged store.
int checkStore()
{
    QString error;
    Registry registry;
    // The short-circuit skips opening the key once damage is reported, so a damaged store is never
    // opened here.
    if (Registry::storeDamaged(&error) || !registry.openKey("\\SOFTWARE\\Quillantrex", true)) {
        // Prints the damage report when there is one, else the open failure, to stderr; the parent
        // merges the channels and searches this text.
        std::fputs(qPrintable(error.isEmpty() ? registry.lastError() : error), stderr);
        return 1;
    }
    return 0;
}

} // namespace

// Each test runs against its own empty store in a temporary folder, and the saved environment lets
// tests change where the store is looked for.
class tst_Registry : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void namesIgnoreCaseAndKeepFirstCase();
    void typedValues_data();
    void typedValues();
    void binaryKeepsEveryByte();
    void paths_data();
    void paths();
    void deleteKeyRemovesSubtree();
    void keyAndValueNames();
    void readersFallBack_data();
    void readersFallBack();
    void readOnlyKeyRefusesWrites();
    void storePath_data();
    void storePath();
    void storeFilesArePrivate();
    void twoProcessesWriteAtOnce();
    void workerThreadsShareTheStore();
    void unwritableStoreIsReported_data();
    void unwritableStoreIsReported();
    void damagedStoreIsNamedAndKeptAside_data();
    void damagedStoreIsNamedAndKeptAside();

private:
    // Replacing it in init destroys the previous temporary folder together with the store inside
    // it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // HOME and XDG_CONFIG_HOME as they were before the test, put back by cleanup.
    QByteArray m_home;
    QByteArray m_configHome;
};

void tst_Registry::init()
{
    m_home = qgetenv("HOME");
    m_configHome = qgetenv("XDG_CONFIG_HOME");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The store lies in a subfolder that does not exist yet, so the first key opened for writing
    // must create the folder as well as the file.
    qputenv("PILVARO_REGISTRY", QFile::encodeName(m_dir->filePath("store/registry.db")));
}

void tst_Registry::cleanup()
{
    qputenv("HOME", m_home);
    qputenv("XDG_CONFIG_HOME", m_configHome);
}

void tst_Registry::namesIgnoreCaseAndKeepFirstCase()
{
    Registry writer;
    QVERIFY(writer.openKey("\\SOFTWARE\\Quillantrex\\Systems\\Prod", true));
    QVERIFY(writer.writeString("LastUser", "ALICE"));
    // A second write whose name differs only in case replaces the value but keeps the first
    // spelling of the name.
    QVERIFY(writer.writeString("LASTUSER", "BOB"));
    // Case folding covers non-ASCII letters too, as the later read with the upper-case umlaut
    // shows.
    QVERIFY(writer.writeInteger(QString::fromUtf8("Änderung"), 3));
    QCOMPARE(writer.valueNames(), QStringList({"LastUser", QString::fromUtf8("Änderung")}));

    Registry reader;
    QVERIFY(reader.openKey("\\software\\QUILLANTREX\\systems\\PROD", true));
    // currentPath gives the stored spelling of each key, without the leading separator.
    QCOMPARE(reader.currentPath(), "SOFTWARE\\Quillantrex\\Systems\\Prod");
    QCOMPARE(reader.readString("lastuser"), "BOB");
    QCOMPARE(reader.readInteger(QString::fromUtf8("ÄNDERUNG")), 3);

    QVERIFY(reader.openKey("\\SOFTWARE\\QUILLANTREX\\SYSTEMS", true));
    QCOMPARE(reader.keyNames(), QStringList{"Prod"});
}

void tst_Registry::typedValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<Registry::ValueType>("type");

    QTest::newRow("text") << QVariant("DBA4.0.001") << Registry::ValueType::String;
    QTest::newRow("empty text") << QVariant(QString("")) << Registry::ValueType::String;
    QTest::newRow("text with quote, separator and nul")
        << QVariant(QString::fromUtf8("it's C:\\x\0y €", 19)) << Registry::ValueType::String;
    QTest::newRow("smallest integer") << QVariant(std::numeric_limits<qint32>::min())
                                      << Registry::ValueType::Integer;
    QTest::newRow("largest integer") << QVariant(std::numeric_limits<qint32>::max())
                                     << Registry::ValueType::Integer;
    // Booleans are stored as integers, so valueType reports Integer for them.
    QTest::newRow("true is an integer") << QVariant(true) << Registry::ValueType::Integer;
    QTest::newRow("false is an integer") << QVariant(false) << Registry::ValueType::Integer;
    QTest::newRow("binary") << QVariant(QByteArray("\x00\x01\xff", 3)) << Registry::ValueType::Binary;
    QTest::newRow("empty binary") << QVariant(QByteArray("")) << Registry::ValueType::Binary;
}

void tst_Registry::typedValues()
{
    QFETCH(QVariant, value);
    QFETCH(Registry::ValueType, type);

    Registry writer;
    QVERIFY(writer.openKey("\\SOFTWARE\\Quillantrex\\Corvellinthra", true));
    // A writer replaces the type of what was there.
    QVERIFY(writer.writeBinary("Value", "old"));
    QVERIFY(write(writer, "Value", value));

    Registry reader;
    QVERIFY(reader.openKeyReadOnly("\\SOFTWARE\\Quillantrex\\Corvellinthra"));
    QCOMPARE(reader.valueType("Value"), type);
    // The typed reader chosen from the row's value must return it unchanged.
    QCOMPARE(read(reader, "Value", value), value);
    // Only a stored integer is returned by readInteger; any other stored type yields the -7
    // fallback.
    QCOMPARE(reader.readInteger("Value", -7) == -7, type != Registry::ValueType::Integer);
}

void tst_Registry::binaryKeepsEveryByte()
{
    // Bytes 0 to 255 and then 255 down to 0, so every byte value, nul and 0xff included, is
    // written.
    QByteArray bytes;
    for (int i = 0; i < 512; ++i)
        bytes.append(char(i < 256 ? i : 511 - i));

    Registry registry;
    QVERIFY(registry.openKey("\\SOFTWARE\\Quillantrex\\Systems\\Prod", true));
    QVERIFY(registry.writeBinary("PID", bytes));
    QCOMPARE(Registry().readBinary("PID"), QByteArray()); // another key: the root
    QCOMPARE(registry.readBinary("PID"), bytes);
}

void tst_Registry::paths_data()
{
    // start is opened absolutely from the root, then path from there; current is the expected
    // currentPath afterwards, with no leading separator.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("current");

    QTest::newRow("absolute from a subkey") << "A\\B" << "\\A" << false << true << "A";
    QTest::newRow("relative below the open key") << "A" << "B\\C" << false << true << "A\\B\\C";
    // Trailing and doubled separators are dropped, so empty segments never name a key.
    QTest::newRow("trailing separator") << "" << "\\A\\B\\" << false << true << "A\\B";
    QTest::newRow("doubled separator") << "" << "\\A\\\\B" << false << true << "A\\B";
    // A lone separator opens the root, whose current path is empty.
    QTest::newRow("the root") << "A\\B" << "\\" << false << true << "";
    QTest::newRow("empty path is the open key") << "A" << "" << false << true << "A";
    // A failed open leaves the object on its previous key and sets lastError.
    QTest::newRow("relative missing stays put") << "A" << "C" << false << false << "A";
    QTest::newRow("absolute missing stays put") << "A\\B" << "\\B" << false << false << "A\\B";
    QTest::newRow("relative created") << "A" << "X\\Y" << true << true << "A\\X\\Y";
    QTest::newRow("absolute created") << "A\\B" << "\\X\\Y\\" << true << true << "X\\Y";
}

void tst_Registry::paths()
{
    QFETCH(QString, start);
    QFETCH(QString, path);
    QFETCH(bool, create);
    QFETCH(bool, opened);
    QFETCH(QString, current);

    Registry registry;
    // Every row starts from the same tree A\B\C, so only the rows with create add keys.
    QVERIFY(registry.createKey("\\A\\B\\C"));
    QVERIFY(registry.openKey("\\" + start, false));
    QCOMPARE(registry.openKey(path, create), opened);
    QCOMPARE(registry.currentPath(), current);
    // lastError is set exactly for the rows whose open failed.
    QCOMPARE(registry.lastError().isEmpty(), opened);
    // Whatever happened, the current key exists; the absolute path keeps this check independent of
    // the open key.
    QCOMPARE(registry.keyExists("\\" + current), true);
}

void tst_Registry::deleteKeyRemovesSubtree()
{
    Registry registry;
    QVERIFY(registry.openKey("\\A", true));
    QVERIFY(registry.writeString("Kept", "yes"));
    // \AB shares the prefix A but is a sibling key, so it must survive deleting A\B.
    for (const QString key : {"\\A\\B", "\\A\\B\\C", "\\A\\D", "\\AB"}) {
        QVERIFY(registry.openKey(key, true));
        QVERIFY(registry.writeInteger("Value", 1));
    }
    Registry orphan;
    // orphan stays open on a key inside the subtree about to be deleted.
    QVERIFY(orphan.openKey("\\A\\B\\C", false));

    QVERIFY(registry.openKey("\\A", false));
    // Key names match without case, so b removes B together with its subkey C.
    QVERIFY(registry.deleteKey("b"));

    // Relative lookups now resolve below A, the key opened last.
    QVERIFY(!registry.keyExists("B\\C"));
    QVERIFY(!registry.keyExists("B"));
    QVERIFY(registry.keyExists("D"));
    QVERIFY(registry.keyExists("\\AB"));
    QCOMPARE(registry.readString("Kept"), "yes");

    // A key made again starts empty, and an object left in the deleted key cannot
    // write into it.
    QVERIFY(registry.createKey("B\\C"));
    QVERIFY(!orphan.writeInteger("Value", 2));
    QVERIFY2(orphan.lastError().contains("deleted"), qPrintable(orphan.lastError()));
    QVERIFY(registry.openKey("B\\C", false));
    QVERIFY(!registry.valueExists("Value"));

    // A failure names the missing key in lastError; the root itself cannot be deleted, and trying
    // leaves A in place.
    QVERIFY(!registry.deleteKey("\\Missing"));
    QVERIFY2(registry.lastError().contains("\\Missing"), qPrintable(registry.lastError()));
    QVERIFY(!registry.deleteKey("\\"));
    QVERIFY(registry.keyExists("\\A"));
}

void tst_Registry::keyAndValueNames()
{
    Registry registry;
    QVERIFY(registry.openKey("\\SOFTWARE\\Quillantrex\\Systems", true));
    for (const QString key : {"Zeta", "alpha", "Mid", "Mid\\Grandchild"})
        QVERIFY(registry.createKey(key));
    // Subkey names come back sorted without regard to case and list only direct children, so
    // Grandchild is absent.
    QCOMPARE(registry.keyNames(), QStringList({"alpha", "Mid", "Zeta"}));

    QVERIFY(registry.openKey("Zeta", false));
    for (const QString value : {"Port", "Address", "Compress", "ADDRESS"})
        QVERIFY(registry.writeString(value, "x"));
    // Value names keep their order of first writing, unlike key names, and ADDRESS only overwrote
    // Address.
    QCOMPARE(registry.valueNames(), QStringList({"Port", "Address", "Compress"}));
    QVERIFY(registry.keyNames().isEmpty());

    QVERIFY(registry.keyExists("\\SOFTWARE\\Quillantrex\\Systems\\Mid"));
    // Relative to the open key Zeta, Mid is not found.
    QVERIFY(!registry.keyExists("Mid"));
    QVERIFY(registry.valueExists("address"));
    QVERIFY(registry.deleteValue("address"));
    QVERIFY(!registry.valueExists("Address"));
    // Deleting a value that is not there fails and sets lastError.
    QVERIFY(!registry.deleteValue("Address"));
    QVERIFY(!registry.lastError().isEmpty());
    QCOMPARE(registry.valueNames(), QStringList({"Port", "Compress"}));
}

void tst_Registry::readersFallBack_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
    QTest::addColumn<QVariant>("fallback");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("absent text") << QVariant() << QVariant("dflt") << QVariant("dflt");
    QTest::newRow("absent integer") << QVariant() << QVariant(42) << QVariant(42);
    QTest::newRow("absent Boolean") << QVariant() << QVariant(true) << QVariant(true);
    QTest::newRow("absent binary") << QVariant() << QVariant(QByteArray("b")) << QVariant(QByteArray("b"));
    // A reader returns its fallback whenever the stored type differs from what it reads; text is
    // never converted, even when it holds 5 or 1.
    QTest::newRow("text read as integer") << QVariant("5") << QVariant(42) << QVariant(42);
    QTest::newRow("text read as Boolean") << QVariant("1") << QVariant(false) << QVariant(false);
    QTest::newRow("integer read as text") << QVariant(5) << QVariant("dflt") << QVariant("dflt");
    QTest::newRow("binary read as text") << QVariant(QByteArray("x")) << QVariant("dflt") << QVariant("dflt");
    QTest::newRow("integer read as binary") << QVariant(5) << QVariant(QByteArray("b")) << QVariant(QByteArray("b"));
    // readBool reads integers, any non-zero one as true, which matches how booleans are stored.
    QTest::newRow("any non-zero integer is true") << QVariant(2) << QVariant(false) << QVariant(true);
    QTest::newRow("zero is false") << QVariant(0) << QVariant(true) << QVariant(false);
}

void tst_Registry::readersFallBack()
{
    QFETCH(QVariant, stored);
    QFETCH(QVariant, fallback);
    QFETCH(QVariant, expected);

    Registry registry;
    QVERIFY(registry.openKey("\\SOFTWARE\\Quillantrex\\Corvellinthra", true));
    if (stored.isValid())
        QVERIFY(write(registry, "FirstScreen", stored));
    QCOMPARE(read(registry, "FirstScreen", fallback), expected);
}

void tst_Registry::readOnlyKeyRefusesWrites()
{
    Registry registry;
    // Opening read-only never creates: the key is missing and not even SOFTWARE was made on the
    // way.
    QVERIFY(!registry.openKeyReadOnly("\\SOFTWARE\\Quillantrex"));
    QVERIFY(!registry.keyExists("\\SOFTWARE"));

    QVERIFY(registry.openKey("\\SOFTWARE\\Quillantrex", true));
    QVERIFY(registry.writeString("TSDebug", "0"));
    QVERIFY(registry.openKeyReadOnly("\\SOFTWARE\\Quillantrex"));
    // A read-only object refuses both writing and deleting, and the stored value stays as it was.
    QVERIFY(!registry.writeString("TSDebug", "1"));
    QVERIFY2(registry.lastError().contains("reading only"), qPrintable(registry.lastError()));
    QVERIFY(!registry.deleteValue("TSDebug"));
    QCOMPARE(registry.readString("TSDebug"), "0");

    // Opening the same key again for writing lifts the restriction.
    QVERIFY(registry.openKey("\\SOFTWARE\\Quillantrex", false));
    QVERIFY(registry.writeString("TSDebug", "1"));
}

void tst_Registry::storePath_data()
{
    QTest::addColumn<QByteArray>("explicitPath");
    QTest::addColumn<QByteArray>("configHome");
    QTest::addColumn<QString>("expected");

    // The explicit store variable wins over the config home.
    QTest::newRow("explicit file") << QByteArray("/srv/pilvaro/reg.db") << QByteArray("/cfg")
                                   << "/srv/pilvaro/reg.db";
    QTest::newRow("config home") << QByteArray() << QByteArray("/cfg")
                                 << "/cfg/pilvaro/registry.db";
    QTest::newRow("no config home") << QByteArray() << QByteArray()
                                    << "/home/dba/.config/pilvaro/registry.db";
    // A relative XDG_CONFIG_HOME is ignored, as the XDG Base Directory specification asks, and
    // .config under HOME is used.
    QTest::newRow("relative config home") << QByteArray() << QByteArray("cfg")
                                          << "/home/dba/.config/pilvaro/registry.db";
}

void tst_Registry::storePath()
{
    QFETCH(QByteArray, explicitPath);
    QFETCH(QByteArray, configHome);
    QFETCH(QString, expected);

    // These variables stay changed after the row; cleanup restores HOME and XDG_CONFIG_HOME, and
    // init sets the store variable anew.
    qputenv("PILVARO_REGISTRY", explicitPath);
    qputenv("XDG_CONFIG_HOME", configHome);
    qputenv("HOME", "/home/dba");
    QCOMPARE(Registry::storePath(), expected);
}

void tst_Registry::storeFilesArePrivate()
{
    Registry registry;
    QVERIFY(registry.openKey("\\SOFTWARE\\Quillantrex\\Systems\\Prod", true));
    QVERIFY(registry.writeString("PID", "not kept in the clear by callers"));

    const QString path = Registry::storePath();
    // The store and its -wal companion, which must exist after a write, are read/write for the
    // owner only, and their folder is open to the owner only.
    QCOMPARE(fileMode(path), 0600);
    QCOMPARE(fileMode(path + "-wal"), 0600);
    QCOMPARE(fileMode(QFileInfo(path).absolutePath()), 0700);
}

void tst_Registry::twoProcessesWriteAtOnce()
{
    // Neither the store nor the key exists yet: both programs race to make them too.
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const QString name : {"first", "second"}) {
        // Each child runs this same executable in writer mode and forwards its stderr, so a
        // failing child's message shows in the test log.
        auto &writer = writers.emplace_back(std::make_unique<QProcess>());
        writer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer->start(QCoreApplication::applicationFilePath(), {"--write-values", name});
    }
    for (const auto &writer : writers) {
        // Each child gets up to 60 seconds; a crash fails the NormalExit check and a failed write
        // the exit code.
        QVERIFY(writer->waitForFinished(60000));
        QCOMPARE(writer->exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer->exitCode(), 0);
    }

    Registry registry;
    QVERIFY(registry.openKeyReadOnly(SharedKey));
    // The count shows that no write was lost and no other names appeared; the loop then checks
    // every value.
    QCOMPARE(registry.valueNames().size(), 2 * ValuesPerWriter);
    for (const QString name : {"first", "second"}) {
        for (int i = 0; i < ValuesPerWriter; ++i)
            QCOMPARE(registry.readInteger(QStringLiteral("%1-%2").arg(name).arg(i), -1), i);
    }
}

void tst_Registry::workerThreadsShareTheStore()
{
    // An object opened on one thread and used on another, as a worker does with its
    // window's settings.
    Registry registry;
    QVERIFY(registry.openKey("\\SOFTWARE\\Quillantrex\\Systems\\Prod", true));
    bool written = false;
    // The lambda captures registry and written by reference; wait() returns only after the thread
    // ends, so written is read once the worker is done.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        written = registry.writeInteger("INTERVAL", 30) && registry.readInteger("INTERVAL") == 30;
    }));
    worker->start();
    QVERIFY(worker->wait(30000));
    QVERIFY2(written, qPrintable(registry.lastError()));
    // Reading on the main thread what the worker wrote, with the name in another case, shows both
    // threads use the same store.
    QCOMPARE(registry.readInteger("interval"), 30);
}

void tst_Registry::unwritableStoreIsReported_data()
{
    QTest::addColumn<QString>("blocker"); // made as a file or a folder in the way
    QTest::addColumn<bool>("blockerIsFolder");
    QTest::addColumn<QString>("storePath");

    // A plain file where the store's folder should be, or a folder where the store file should be;
    // either way the store cannot be created.
    QTest::newRow("its folder is a file") << "in-the-way" << false << "in-the-way/registry.db";
    QTest::newRow("the store is a folder") << "registry.db" << true << "registry.db";
}

void tst_Registry::unwritableStoreIsReported()
{
    QFETCH(QString, blocker);
    QFETCH(bool, blockerIsFolder);
    QFETCH(QString, storePath);

    if (blockerIsFolder) {
        QVERIFY(QDir(m_dir->path()).mkdir(blocker));
    } else {
        QFile file(m_dir->filePath(blocker));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    qputenv("PILVARO_REGISTRY", QFile::encodeName(m_dir->filePath(storePath)));

    QString error;
    QVERIFY(!Registry::storeWritable(&error));
    // The error names the path that is in the way.
    QVERIFY2(error.contains(m_dir->filePath(blocker)), qPrintable(error));

    Registry registry;
    QVERIFY(!registry.openKey("\\SOFTWARE\\Quillantrex", true));
    QVERIFY(!registry.lastError().isEmpty());
    // Reads on a store that cannot be opened return the fallback instead of failing.
    QCOMPARE(registry.readString("InstallDir", "fallback"), "fallback");
}

void tst_Registry::damagedStoreIsNamedAndKeptAside_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("not a store") << "overwritten";
    QTest::newRow("cut in half") << "cut";
}

void tst_Registry::damagedStoreIsNamedAndKeptAside()
{
    QFETCH(QString, damage);
    const QString path = Registry::storePath();
    {
        Registry registry;
        QVERIFY(registry.openKey("\\SOFTWARE\\Quillantrex\\Corvellinthra", true));
        // Fills the store so the file holds plenty of data before it is damaged.
        for (int i = 0; i < 2000; ++i)
            QVERIFY(registry.writeString(QStringLiteral("Value%1").arg(i), QString(40, u'x')));
    }
    QString keptAs;
    QString error;
    // An intact store is not damaged, and keeping it aside is refused with an error naming its
    // path.
    QVERIFY(!Registry::storeDamaged(&error));
    QVERIFY(!Registry::keepDamagedStoreAside(&keptAs, &error));
    QCOMPARE(error, QStringLiteral("The registry file %1 is not damaged; it is left as it is.").arg(path));

    // The last connection's end writes everything into the file; then it is damaged.
    RegistryStore::closeForThread();
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Either truncates the file to half its size or overwrites its first 4096 bytes.
        if (damage == QLatin1String("cut"))
            QVERIFY(file.resize(file.size() / 2));
        else
            QVERIFY(file.write(QByteArray(4096, '\x5a')) == 4096);
    }
    // Without its companion files, the damaged main file is all that is left of the store.
    QFile::remove(path + "-wal");
    QFile::remove(path + "-shm");
    QFile damaged(path);
    QVERIFY(damaged.open(QIODevice::ReadOnly));
    // The damaged bytes are kept to check that keeping aside moves them unchanged.
    const QByteArray damagedBytes = damaged.readAll();
    damaged.close();

    // Programs started now are told the file is damaged, which, and how to start afresh.
    QProcess reader;
    // Merged channels let the child's stderr text be read back with readAll.
    reader.setProcessChannelMode(QProcess::MergedChannels);
    reader.start(QCoreApplication::applicationFilePath(), {"--check-store"});
    QVERIFY(reader.waitForFinished(60000));
    // The child exits with 1, and its text must name the damaged file and the setup command that
    // starts a new store.
    QCOMPARE(reader.exitCode(), 1);
    const QString said = QString::fromUtf8(reader.readAll());
    QVERIFY2(said.contains(QStringLiteral("The registry file %1 is damaged").arg(path)), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("pilvaro-setup renew")), qPrintable(said));

    QVERIFY(Registry::storeDamaged(&error));
    QVERIFY2(error.startsWith(QStringLiteral("The registry file %1 is damaged").arg(path)), qPrintable(error));
    // Keeping aside puts the file at a path starting with the store path and .damaged-, with its
    // bytes intact.
    QVERIFY(Registry::keepDamagedStoreAside(&keptAs, &error));
    QVERIFY2(keptAs.startsWith(path + ".damaged-"), qPrintable(keptAs));
    QFile kept(keptAs);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), damagedBytes);

    // A new, empty store in its place.
    QVERIFY(!Registry::storeDamaged());
    Registry registry;
    QVERIFY(!registry.keyExists("\\SOFTWARE\\Quillantrex\\Corvellinthra"));
    QVERIFY(registry.openKey("\\SOFTWARE\\Quillantrex", true));
    QVERIFY(registry.writeString("InstallDir", "/opt/pilvaro"));
    QCOMPARE(registry.readString("InstallDir"), "/opt/pilvaro");
}

int main(int argc, char *argv[])
{
    // Child modes are handled from argv before any QCoreApplication or test object exists; all
    // other arguments go to QTest.
    if (argc == 3 && qstrcmp(argv[1], "--write-values") == 0)
        return writeValues(QString::fromLocal8Bit(argv[2]));
    if (argc == 2 && qstrcmp(argv[1], "--check-store") == 0)
        return checkStore();
    QCoreApplication app(argc, argv);
    tst_Registry test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Registry.moc"
