/*
 * Reads and edits unixODBC data sources and installed drivers through the odbcinst profile calls.
 * Each call that touches the files first takes a ConfigMode, which holds one process-wide lock for
 * its lifetime and selects the user or system files, then puts both-files mode back. Writers check
 * the name, the values and the target file before writing. They write every value of a source
 * before its entry in the list section, and a failed creation removes what was written. Driver
 * names come from the family registry key, with built-in fallbacks.
 */
#include "platform/OdbcSources.h"

#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <odbcinst.h>

#include <mutex>
#include <vector>

namespace {

// kUserFile is the file of data sources and kDriversFile the list of installed drivers, as the
// profile calls name them.
const char kUserFile[] = "odbc.ini";
const char kDriversFile[] = "ODBCINST.INI";

// The odbcinst configuration mode is one setting for the whole process; every call
// sets it, does its work and puts the default back, under one lock.
std::mutex &odbcMutex()
{
    static std::mutex mutex;
    return mutex;
}

class ConfigMode
{
public:
    // The lock is taken in the member initializer, before the mode is set, so no other thread's
    // mode can change it in between.
    explicit ConfigMode(OdbcSources::Scope scope)
        : m_lock(odbcMutex())
    {
        SQLSetConfigMode(scope == OdbcSources::Scope::User ? ODBC_USER_DSN : ODBC_SYSTEM_DSN);
    }
    // Only locks, leaving the mode at its default, for reads of the shared driver file.
    ConfigMode()
        : m_lock(odbcMutex())
    {
    }
    // Both-files mode is put back while the lock is still held: the lock member is destroyed after
    // the destructor body runs.
    ~ConfigMode() { SQLSetConfigMode(ODBC_BOTH_DSN); }
    ConfigMode(const ConfigMode &) = delete;
    ConfigMode &operator=(const ConfigMode &) = delete;

private:
    std::lock_guard<std::mutex> m_lock;
};

QByteArray bytes(const QString &text)
{
    return text.toUtf8();
}

// A profile string; unixODBC answers a listing (section or key null) with names
// separated by NULs. The buffer grows until the answer fits.
QByteArray readProfile(const char *section, const char *key, const char *file)
{
    // Starts at 4096 bytes and quadruples up to 1 << 24 (4096, 16384, up to 16777216). An answer
    // of size - 2 bytes or more may have been cut, so the loop tries a larger buffer. A 5000-byte
    // listing, for example, fails at 4096 and fits at 16384.
    for (int size = 4096; size <= (1 << 24); size *= 4) {
        std::vector<char> buffer(size, '\0');
        const int length = SQLGetPrivateProfileString(section, key, "", buffer.data(), size, file);
        if (length < size - 2)
            return QByteArray(buffer.data(), qMax(length, 0) + 1);
    }
    // An answer that never fits gives an empty array, which listNames turns into no names.
    return QByteArray();
}

QStringList listNames(const char *section, const char *file)
{
    QStringList names;
    const QByteArray answer = readProfile(section, nullptr, file);
    // Splitting on NUL leaves empty pieces at the closing NULs; they are dropped.
    for (const QByteArray &name : answer.split('\0')) {
        if (!name.isEmpty())
            names << QString::fromUtf8(name);
    }
    return names;
}

QString readValue(const char *section, const char *key, const char *file)
{
    // One value is read into a fixed 64 KiB buffer and taken up to its first NUL.
    std::vector<char> buffer(65536, '\0');
    SQLGetPrivateProfileString(section, key, "", buffer.data(), int(buffer.size()), file);
    return QString::fromUtf8(buffer.data());
}

QString installerError()
{
    DWORD code = 0;
    char message[512] = {};
    WORD length = 0;
    // Only the first queued installer error is read; none, or an empty message, gives an empty
    // text.
    if (SQLInstallerError(1, &code, message, sizeof message, &length) == SQL_SUCCESS && message[0])
        return QString::fromUtf8(message);
    return QString();
}

bool hasLineBreak(const QString &text)
{
    // A NUL counts as well, since the text is handed on as a C string and would end there.
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))
           || text.contains(QChar(0));
}

OdbcSources::Status failure(const QString &text)
{
    return OdbcSources::Status{text};
}

OdbcSources::Status checkKey(const QString &key)
{
    const QString trimmed = key.trimmed();
    // Refuses a blank name, line breaks, brackets, '=' and a leading ';' or '#', which the ini
    // format gives other meanings: a section header, the split of key from value, a comment.
    if (trimmed.isEmpty() || hasLineBreak(key) || key.contains(QLatin1Char('['))
        || key.contains(QLatin1Char(']')) || key.contains(QLatin1Char('='))
        || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'))) {
        return failure(QStringLiteral("\"%1\" cannot be used as the name of an ODBC data source value.").arg(key));
    }
    if (OdbcSources::isSecret(key))
        return failure(QStringLiteral("A password is never saved in an ODBC data source."));
    return {};
}

OdbcSources::Status checkValues(const OdbcSources::Values &values)
{
    for (const OdbcSources::Value &value : values) {
        if (OdbcSources::Status status = checkKey(value.name); !status.ok())
            return status;
        // A value's text only has to be free of line breaks and NULs.
        if (hasLineBreak(value.text)) {
            return failure(QStringLiteral("The value of %1 cannot contain a line break.").arg(value.name));
        }
    }
    return {};
}

OdbcSources::Status checkFileWritable(const QString &path)
{
    const QFileInfo file(path);
    // An existing file must be a writable file, not a folder; a missing one needs a writable
    // parent folder to be created in.
    if (file.exists() ? (file.isDir() || !file.isWritable())
                      : !QFileInfo(file.absolutePath()).isWritable()) {
        return failure(QStringLiteral("The ODBC configuration file %1 cannot be written.").arg(path));
    }
    return {};
}

// Writes one value (or removes it when `text` is null, or the section when `key` is
// null); the unixODBC message becomes the error.
OdbcSources::Status writeProfile(const QString &section, const QString *key, const QString *text)
{
    // The byte arrays live in locals so their constData pointers stay valid through the call.
    const QByteArray sectionBytes = bytes(section);
    const QByteArray keyBytes = key ? bytes(*key) : QByteArray();
    const QByteArray textBytes = text ? bytes(*text) : QByteArray();
    if (SQLWritePrivateProfileString(sectionBytes.constData(), key ? keyBytes.constData() : nullptr,
                                     text ? textBytes.constData() : nullptr, kUserFile)) {
        return {};
    }
    const QString reason = installerError();
    // Two spaces separate the installer's reason, when there is one, from the sentence.
    return failure(QStringLiteral("The ODBC data source %1 could not be written.%2")
                       .arg(section, reason.isEmpty() ? QString() : QStringLiteral("  ") + reason));
}

OdbcSources::Status writeAll(const QString &name, const QString &driver, const OdbcSources::Values &values)
{
    // Values first, the list entry name=driver last. A failure part way leaves the source
    // unlisted, and createDataSource then removes its section.
    for (const OdbcSources::Value &value : values) {
        if (OdbcSources::Status status = writeProfile(name, &value.name, &value.text); !status.ok())
            return status;
    }
    const QString list = OdbcSources::listSection();
    return writeProfile(list, &name, &driver);
}

OdbcSources::Status removeUnlocked(const QString &name)
{
    const QString list = OdbcSources::listSection();
    // The caller must already hold ConfigMode. The section goes before the list entry, and the
    // first failure stops the removal.
    if (OdbcSources::Status status = writeProfile(name, nullptr, nullptr); !status.ok())
        return status;
    return writeProfile(list, &name, nullptr);
}

QString registryText(const QString &valueName, const QString &fallback)
{
    // A missing key, or a value that is blank once trimmed, gives the fallback.
    Registry registry(Registry::Root::LocalMachine);
    if (!registry.openKeyReadOnly(FamilyKey::path()))
        return fallback;
    const QString text = registry.readString(valueName).trimmed();
    return text.isEmpty() ? fallback : text;
}

// unixODBC's folder of system files (it reads ODBCSYSINI once per process).
QString systemFolder()
{
    // An empty or unset ODBCSYSINI both mean /etc.
    const QString folder = qEnvironmentVariable("ODBCSYSINI");
    return folder.isEmpty() ? QStringLiteral("/etc") : folder;
}

// "libcwbodbc.so.2" and "CWBODBC.DLL" both become "CWBODBC".
QString driverFileKey(const QString &path)
{
    // The suffix match drops .so, .dll or .dylib and everything after it, so trailing version
    // numbers go too.
    static const QRegularExpression suffix(QStringLiteral("\\.(so|dll|dylib)(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString file = OdbcSources::GetDriverName(path).trimmed();
    file.remove(suffix);
    // A bare "lib" is kept, so the key is not emptied by this step.
    if (file.startsWith(QLatin1String("lib"), Qt::CaseInsensitive) && file.size() > 3)
        file.remove(0, 3);
    return file.toUpper();
}

} // namespace

QString OdbcSources::listSection()
{
    return QStringLiteral("ODBC Data Sources");
}

QStringList OdbcSources::installedDrivers()
{
    // A lock with the default mode; a null section asks for the list of driver sections.
    ConfigMode mode;
    return listNames(nullptr, kDriversFile);
}

bool OdbcSources::driverInstalled(const QString &driver)
{
    return installedDrivers().contains(driver, Qt::CaseInsensitive);
}

QString OdbcSources::driverLibrary(const QString &driver)
{
    // driverInstalled takes and releases the lock itself, so it must run before this ConfigMode:
    // the mutex is not recursive. An unknown driver gives an empty text.
    if (!driverInstalled(driver))
        return QString();
    ConfigMode mode;
    return readValue(bytes(driver).constData(), "Driver", kDriversFile);
}

QString OdbcSources::ibmDriverName()
{
    return registryText(QStringLiteral("IbmOdbcDriver"), QStringLiteral("IBM i Access ODBC Driver"));
}

QString OdbcSources::hitDriverName()
{
    return registryText(QStringLiteral("HitOdbcDriver"), QStringLiteral("HiT ODBC/400 Optimized 32bit"));
}

QStringList OdbcSources::dataSources(Scope scope)
{
    ConfigMode mode(scope);
    // A null section lists the file's sections. The list section is one of them and is removed,
    // compared without case.
    QStringList names = listNames(nullptr, kUserFile);
    names.removeIf([](const QString &name) {
        return name.compare(listSection(), Qt::CaseInsensitive) == 0;
    });
    return names;
}

bool OdbcSources::dataSourceExists(Scope scope, const QString &name)
{
    return dataSources(scope).contains(name, Qt::CaseInsensitive);
}

OdbcSources::Values OdbcSources::values(Scope scope, const QString &name)
{
    // Checked before locking, since dataSources takes the same mutex.
    if (!dataSourceExists(scope, name))
        return {};
    ConfigMode mode(scope);
    const QByteArray section = bytes(name);
    Values result;
    // Each key is read in its own call, in the order the listing gives.
    for (const QString &key : listNames(section.constData(), kUserFile)) {
        result.append({key, readValue(section.constData(), bytes(key).constData(), kUserFile)});
    }
    return result;
}

bool OdbcSources::hasValue(Scope scope, const QString &name, const QString &key)
{
    const Values all = values(scope, name);
    return std::any_of(all.cbegin(), all.cend(), [&key](const Value &value) {
        return value.name.compare(key, Qt::CaseInsensitive) == 0;
    });
}

QString OdbcSources::value(Scope scope, const QString &name, const QString &key, const QString &fallback)
{
    // The first key that matches without case wins. An unknown source or key gives the fallback,
    // since values returns nothing for a source that does not exist.
    for (const Value &value : values(scope, name)) {
        if (value.name.compare(key, Qt::CaseInsensitive) == 0)
            return value.text;
    }
    return fallback;
}

QString OdbcSources::driverFile(Scope scope, const QString &name)
{
    // The Driver value may be a name from the driver list or a library path. A listed name becomes
    // its library; anything else, empty included, is returned unchanged.
    const QString driver = value(scope, name, QStringLiteral("Driver"));
    const QString library = driverLibrary(driver);
    return library.isEmpty() ? driver : library;
}

QString OdbcSources::GetDriverName(const QString &path)
{
    // lastIndexOf gives -1 when neither separator occurs, so mid(0) keeps the whole path. For
    // example, "C:\x\CWBODBC.DLL" gives "CWBODBC.DLL".
    const qsizetype slash = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(slash + 1);
}

bool OdbcSources::sameDriverFile(const QString &a, const QString &b)
{
    const QString key = driverFileKey(a);
    // Two paths that both reduce to an empty key never count as the same file.
    return !key.isEmpty() && key == driverFileKey(b);
}

OdbcSources::Status OdbcSources::checkName(const QString &name)
{
    // Brackets, '=', ';', braces, line breaks and NUL are refused anywhere in the name.
    static const QRegularExpression unsafe(QStringLiteral("[\\[\\]=;{}\\r\\n\\x{0}]"));
    if (name.trimmed().isEmpty())
        return failure(QStringLiteral("A data source name is required."));
    if (name.contains(unsafe)) {
        // simplified() turns a line break into a space, so the message stays on one line.
        return failure(QStringLiteral("The data source name \"%1\" cannot be used.  A data source name "
                                      "cannot contain [ ] = ; { } or a line break.")
                           .arg(name.simplified()));
    }
    // The list section's own name, compared trimmed and without case, would clash with the
    // listing.
    if (name.trimmed().compare(listSection(), Qt::CaseInsensitive) == 0)
        return failure(QStringLiteral("The data source name \"%1\" is reserved.").arg(name));
    return {};
}

bool OdbcSources::isSecret(const QString &key)
{
    static const QStringList secrets = {QStringLiteral("PWD"), QStringLiteral("Password")};
    // Trimmed and compared without case, so " pwd " counts as a secret too.
    return secrets.contains(key.trimmed(), Qt::CaseInsensitive);
}

OdbcSources::Status OdbcSources::checkWritable(Scope scope, const QString &name, const Values &values)
{
    if (Status status = checkName(name); !status.ok())
        return status;
    if (Status status = checkValues(values); !status.ok())
        return status;
    // Name first, then values, then the file; the first failure is the one returned.
    return checkFileWritable(iniPath(scope));
}

OdbcSources::Status OdbcSources::createDataSource(Scope scope, const QString &name, const QString &driver,
                                                  const Values &values)
{
    if (Status status = checkWritable(scope, name, values); !status.ok())
        return status;
    if (hasLineBreak(driver))
        return failure(QStringLiteral("The ODBC driver name cannot contain a line break."));
    // An existing name, compared without case, is refused; replaceDataSource removes it before
    // calling here.
    if (dataSourceExists(scope, name))
        return failure(QStringLiteral("The data source %1 already exists.").arg(name));
    // The lock is held across the writes and the rollback, so no other profile call comes between
    // them.
    ConfigMode mode(scope);
    Status status = writeAll(name, driver, values);
    if (!status.ok())
        removeUnlocked(name); // leave no half-written data source behind
    return status;
}

OdbcSources::Status OdbcSources::replaceDataSource(Scope scope, const QString &name, const QString &driver,
                                                   const Values &values)
{
    if (Status status = checkWritable(scope, name, values); !status.ok())
        return status;
    if (dataSourceExists(scope, name)) {
        // Scoped to this block: createDataSource takes the same non-recursive mutex, so this lock
        // must be released first. If the removal fails, nothing new is written.
        ConfigMode mode(scope);
        if (Status status = removeUnlocked(name); !status.ok())
            return status;
    }
    return createDataSource(scope, name, driver, values);
}

OdbcSources::Status OdbcSources::writeValue(Scope scope, const QString &name, const QString &key,
                                            const QString &text)
{
    // A one-entry value list makes checkWritable judge the key and the text by the same rules as a
    // creation.
    if (Status status = checkWritable(scope, name, {{key, text}}); !status.ok())
        return status;
    if (!dataSourceExists(scope, name))
        return failure(QStringLiteral("The data source %1 does not exist.").arg(name));
    ConfigMode mode(scope);
    return writeProfile(name, &key, &text);
}

OdbcSources::Status OdbcSources::removeValue(Scope scope, const QString &name, const QString &key)
{
    // An empty text passes the line-break check, so only the name and the key are judged.
    if (Status status = checkWritable(scope, name, {{key, QString()}}); !status.ok())
        return status;
    if (!dataSourceExists(scope, name))
        return failure(QStringLiteral("The data source %1 does not exist.").arg(name));
    ConfigMode mode(scope);
    // A null text removes the key from the section.
    return writeProfile(name, &key, nullptr);
}

OdbcSources::Status OdbcSources::removeDataSource(Scope scope, const QString &name)
{
    // Only the name and the file are checked; whether the source exists is not checked here.
    if (Status status = checkName(name); !status.ok())
        return status;
    if (Status status = checkFileWritable(iniPath(scope)); !status.ok())
        return status;
    ConfigMode mode(scope);
    return removeUnlocked(name);
}

QString OdbcSources::iniPath(Scope scope)
{
    // The system file sits in ODBCSYSINI's folder or /etc; the user file is ODBCINI when that is
    // set, otherwise .odbc.ini in the home folder.
    if (scope == Scope::System)
        return QDir(systemFolder()).filePath(QStringLiteral("odbc.ini"));
    const QString user = qEnvironmentVariable("ODBCINI");
    return user.isEmpty() ? QDir::home().filePath(QStringLiteral(".odbc.ini")) : user;
}
