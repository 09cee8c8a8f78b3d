/*
 * Implements the registry on the calling thread's SQLite store: a Private record holds the root,
 * the open key (its row id and stored names), whether it was opened read-only, and the last
 * failure text that lastError returns. Paths are resolved one name at a time by resolve, descend
 * and child, matching on case-folded names; values are read through load and written through
 * save's upsert. Every failure passes through fail or storeFailure, which turn the store's error
 * code into words the user can act on. The static functions work on the store file itself: where
 * it lives, whether it can be written, whether it is damaged, and moving a damaged one aside.
 */
#include "platform/Registry.h"

#include "platform/RegistryStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <type_traits>

namespace {

constexpr QChar Separator = u'\\';

qint64 rootKeyId(Registry::Root root)
{
    // Ids 1 and 2 are the two fixed root rows that the store's schema inserts; any root other than
    // LocalMachine maps to 2.
    return root == Registry::Root::LocalMachine ? 1 : 2;
}

QString folded(const QString &name)
{
    // Lookups match on this folded form, stored in the fold columns, so "Software" and "SOFTWARE"
    // name the same key or value.
    return name.toCaseFolded();
}

QString displayPath(const QStringList &path)
{
    // For the path {"Software", "Tool"} this gives "\Software\Tool"; an empty path gives "\".
    return Separator + path.join(Separator);
}

} // namespace

struct Registry::Private
{
    // A row of registry_keys with the names as stored, which can differ in case from the names
    // that were asked for.
    struct Key
    {
        qint64 id;
        QStringList path; // stored names from the root down
    };
    // Type None with an empty QVariant stands for a value that is absent or could not be read.
    struct Stored
    {
        ValueType type = ValueType::None;
        QVariant data;
    };

    // A new object starts at its root with an empty path, so a relative path given before any open
    // resolves from the root.
    explicit Private(Root root)
        : root(root)
        , key{rootKeyId(root), {}}
    {
    }

    RegistryStore *store();
    bool fail(const QString &text);
    bool storeFailure(const RegistryStore &store);
    std::optional<Key> resolve(const QString &path, bool create);
    std::optional<Key> descend(RegistryStore &store, Key from, const QStringList &names,
                               bool create);
    std::optional<Key> child(RegistryStore &store, const Key &parent, const QString &name,
                             bool create);
    void open(const Key &opened, bool readOnly);
    Stored load(const QString &name);
    bool save(const QString &name, ValueType type, const QVariant &data);
    bool checkWritable();

    Root root;
    Key key;
    bool readOnly = false;
    QString error;
};

// Returns the thread's store, or null with the store's reason set as this object's error.
RegistryStore *Registry::Private::store()
{
    QString reason;
    RegistryStore *opened = RegistryStore::forThread(Registry::storePath(), &reason);
    if (!opened)
        fail(reason);
    return opened;
}

// Returns false so that callers can set the error and fail in one return statement.
bool Registry::Private::fail(const QString &text)
{
    error = text;
    return false;
}

bool Registry::Private::storeFailure(const RegistryStore &store)
{
    if (store.isDamaged())
        return fail(RegistryStore::damagedText(store.path(), store.errorText()));
    // The low byte is the primary code, so extended codes such as SQLITE_BUSY_SNAPSHOT count as
    // busy as well.
    if ((store.errorCode() & 0xff) == SQLITE_BUSY) {
        return fail(QStringLiteral("Another program kept the registry store %1 locked for writing; try again in a "
                                   "moment.")
                        .arg(store.path()));
    }
    // A foreign-key failure means the parent row was deleted, for example by another program,
    // after this object resolved it; the message names the open key's path.
    if (store.errorCode() == SQLITE_CONSTRAINT_FOREIGNKEY) {
        return fail(QStringLiteral("The registry key \"%1\" has been deleted.")
                        .arg(displayPath(key.path)));
    }
    return fail(QStringLiteral("The registry store %1 failed: %2.")
                    .arg(store.path(), store.errorText()));
}

std::optional<Registry::Private::Key> Registry::Private::resolve(const QString &path,
                                                                  bool create)
{
    RegistryStore *s = store();
    if (!s)
        return std::nullopt;
    // With a leading separator the walk starts at the root; otherwise it starts at the open key.
    const Key start = path.startsWith(Separator) ? Key{rootKeyId(root), {}} : key;
    // Empty parts are dropped, so "a\\b\" yields {a, b}, and an empty or "\" path yields no names
    // and resolves to the starting key itself.
    const QStringList names = path.split(Separator, Qt::SkipEmptyParts);
    // Most keys opened "creating when missing" exist: finding them takes no write
    // lock, so readers neither wait for other programs nor need a writable store.
    const QString previousError = error;
    std::optional<Key> found = descend(*s, start, names, false);
    if (found || !create)
        return found;
    error = previousError;
    // Keys made on the way appear together or not at all.
    bool walked = false;
    // BEGIN IMMEDIATE takes the write lock; if any child insert fails, the body returns false and
    // the whole walk is rolled back.
    const bool committed = s->transaction([&] {
        walked = true;
        found = descend(*s, start, names, true);
        return found.has_value();
    });
    if (committed)
        return found;
    // When the body never ran, BEGIN failed; when it found the key but nothing was committed,
    // COMMIT failed. In both cases child set no error, so the store's own error is reported. When
    // the body ran and failed, child has already set the error.
    if (!walked || found) // the store refused the transaction itself
        storeFailure(*s);
    return std::nullopt;
}

// Stops at the first name that cannot be found or made; the key it returns carries the stored
// names gathered on the way.
std::optional<Registry::Private::Key> Registry::Private::descend(RegistryStore &s, Key from,
                                                                  const QStringList &names,
                                                                  bool create)
{
    for (const QString &name : names) {
        const std::optional<Key> next = child(s, from, name, create);
        if (!next)
            return std::nullopt;
        from = *next;
    }
    return from;
}

std::optional<Registry::Private::Key> Registry::Private::child(RegistryStore &s,
                                                                const Key &parent,
                                                                const QString &name,
                                                                bool create)
{
    // INSERT OR IGNORE leaves an existing key with the same fold untouched, which is why the
    // first-written case is kept; the SELECT below then finds either the old row or the new one.
    if (create) {
        RegistryStore::Query insert(
            s, "INSERT OR IGNORE INTO registry_keys (parent, name, fold) VALUES (?1, ?2, ?3)");
        if (!insert.bind(parent.id).bind(name).bind(folded(name)).exec()) {
            storeFailure(s);
            return std::nullopt;
        }
    }
    RegistryStore::Query find(s, "SELECT id, name FROM registry_keys WHERE parent = ?1 AND fold = ?2");
    find.bind(parent.id).bind(folded(name));
    // The path takes the stored name: opening "software" when "Software" exists extends the path
    // with "Software".
    if (find.next())
        return Key{find.integer(0), parent.path + QStringList{find.text(1)}};
    // No row can mean a failed step as well as a missing key; ok() tells the two apart.
    if (!find.ok())
        storeFailure(s);
    else
        fail(QStringLiteral("The registry key \"%1\" does not exist.")
                 .arg(displayPath(parent.path + QStringList{name})));
    return std::nullopt;
}

void Registry::Private::open(const Key &opened, bool openedReadOnly)
{
    key = opened;
    readOnly = openedReadOnly;
}

Registry::Private::Stored Registry::Private::load(const QString &name)
{
    RegistryStore *s = store();
    if (!s)
        return {};
    RegistryStore::Query find(*s,
                              "SELECT type, data FROM registry_values WHERE key = ?1 AND fold = ?2");
    find.bind(key.id).bind(folded(name));
    if (!find.next()) {
        if (!find.ok())
            storeFailure(*s);
        return {};
    }
    // A stored type number that matches none of these cases falls through to the empty Stored, so
    // readers treat it as absent.
    switch (ValueType(find.integer(0))) {
    case ValueType::String:
        return {ValueType::String, find.text(1)};
    case ValueType::Integer:
        return {ValueType::Integer, find.integer(1)};
    case ValueType::Binary:
        return {ValueType::Binary, find.blob(1)};
    case ValueType::None:
        break;
    }
    return {};
}

bool Registry::Private::checkWritable()
{
    if (readOnly) {
        return fail(QStringLiteral("The registry key \"%1\" is open for reading only.")
                        .arg(displayPath(key.path)));
    }
    return true;
}

bool Registry::Private::save(const QString &name, ValueType type, const QVariant &data)
{
    // The read-only check comes first, so a key opened for reading fails here without opening the
    // store.
    RegistryStore *s = checkWritable() ? store() : nullptr;
    if (!s)
        return false;
    // The type column holds ValueType's value; the first-written name is kept.
    RegistryStore::Query upsert(*s,
        "INSERT INTO registry_values (key, name, fold, type, data) VALUES (?1, ?2, ?3, ?4, ?5)"
        " ON CONFLICT (key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
    // Bindings fill ?1 to ?5 in order: key id, name as given, folded name, type number, then the
    // data bound below.
    upsert.bind(key.id).bind(name).bind(folded(name)).bind(qint64(type));
    // Binary data goes through bindBlob so that an empty array is stored as an empty blob;
    // Booleans arrive here as Integer 0 or 1.
    if (type == ValueType::Binary)
        upsert.bindBlob(data.toByteArray());
    else if (type == ValueType::Integer)
        upsert.bind(data.toLongLong());
    else
        upsert.bind(data.toString());
    // On failure storeFailure sets the error and yields false.
    return upsert.exec() || storeFailure(*s);
}

Registry::Registry(Root root)
    : d(std::make_unique<Private>(root))
{
}

Registry::~Registry() = default;

// For example, with no overrides and the home directory /home/u this returns
// /home/u/.config/pilvaro/registry.db. A relative XDG_CONFIG_HOME is ignored, while a relative
// PILVARO_REGISTRY is made absolute against the current directory.
QString Registry::storePath()
{
    const QString configured = qEnvironmentVariable("PILVARO_REGISTRY");
    if (!configured.isEmpty())
        return QFileInfo(configured).absoluteFilePath();
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/pilvaro/registry.db");
}

bool Registry::storeWritable(QString *error)
{
    RegistryStore *store = RegistryStore::forThread(storePath(), error);
    return store && store->checkWritable(error);
}

// The thread's store is closed before renaming, so its connection and file locks let go of the
// files being moved. The suffix is the local time, such as ".damaged-20240101-120000".
bool Registry::keepDamagedStoreAside(QString *keptAs, QString *error)
{
    const QString path = storePath();
    if (!storeDamaged()) {
        *error = QStringLiteral("The registry file %1 is not damaged; it is left as it is.").arg(path);
        return false;
    }
    RegistryStore::closeForThread();
    const QString aside =
        path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The WAL and its index belong to the damaged file: a new store must not take them up.
    for (const QString suffix : {"", "-wal", "-shm"}) {
        // Files that are absent are skipped; the rename stops at the first one that fails, and
        // errno gives the reason.
        if (QFileInfo::exists(path + suffix)
            && ::rename(QFile::encodeName(path + suffix).constData(), QFile::encodeName(aside + suffix).constData()) != 0) {
            *error = QStringLiteral("The registry file %1 cannot be moved to %2: %3.")
                         .arg(path + suffix, aside + suffix, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    *keptAs = aside;
    return true;
}

// Damage can show either when the store is opened, through the damaged flag, or in its
// quick_check. A check that only failed to read, for example because the store was busy, does not
// count as damage.
bool Registry::storeDamaged(QString *error)
{
    QString reason;
    bool damaged = false;
    RegistryStore *store = RegistryStore::forThread(storePath(), &reason, &damaged);
    if (store)
        damaged = !store->checkSound(&reason) && store->isDamaged();
    if (damaged && error)
        *error = reason;
    return damaged;
}

Registry::Root Registry::root() const
{
    return d->root;
}

// On failure the previously open key and its read-only state stay as they were.
bool Registry::openKey(const QString &path, bool canCreate)
{
    const std::optional<Private::Key> found = d->resolve(path, canCreate);
    if (found)
        d->open(*found, false);
    return found.has_value();
}

bool Registry::openKeyReadOnly(const QString &path)
{
    const std::optional<Private::Key> found = d->resolve(path, false);
    if (found)
        d->open(*found, true);
    return found.has_value();
}

// Returns to the root with writing allowed again.
void Registry::closeKey()
{
    d->open({rootKeyId(d->root), {}}, false);
}

// Unlike displayPath, this has no leading separator, so the root gives an empty string.
QString Registry::currentPath() const
{
    return d->key.path.join(Separator);
}

bool Registry::keyExists(const QString &path) const
{
    return d->resolve(path, false).has_value();
}

bool Registry::createKey(const QString &path)
{
    return d->resolve(path, true).has_value();
}

bool Registry::deleteKey(const QString &path)
{
    const std::optional<Private::Key> found = d->resolve(path, false);
    if (!found)
        return false;
    // An empty path is only ever the root row, and the roots are fixed rows that must stay.
    if (found->path.isEmpty())
        return d->fail(QStringLiteral("The root of the registry cannot be deleted."));
    RegistryStore *s = d->store();
    if (!s)
        return false;
    // Subkeys and values go with it (ON DELETE CASCADE).
    RegistryStore::Query remove(*s, "DELETE FROM registry_keys WHERE id = ?1");
    return remove.bind(found->id).exec() || d->storeFailure(*s);
}

QStringList Registry::keyNames() const
{
    QStringList names;
    if (RegistryStore *s = d->store()) {
        // Ordered by folded name, so subkeys come out in case-insensitive order.
        RegistryStore::Query list(*s, "SELECT name FROM registry_keys WHERE parent = ?1 ORDER BY fold");
        list.bind(d->key.id);
        while (list.next())
            names.append(list.text(0));
    }
    return names;
}

QStringList Registry::valueNames() const
{
    QStringList names;
    if (RegistryStore *s = d->store()) {
        // In the order they were first written.
        RegistryStore::Query list(*s, "SELECT name FROM registry_values WHERE key = ?1 ORDER BY rowid");
        list.bind(d->key.id);
        while (list.next())
            names.append(list.text(0));
    }
    return names;
}

bool Registry::valueExists(const QString &name) const
{
    return valueType(name) != ValueType::None;
}

Registry::ValueType Registry::valueType(const QString &name) const
{
    return d->load(name).type;
}

bool Registry::deleteValue(const QString &name)
{
    RegistryStore *s = d->checkWritable() ? d->store() : nullptr;
    if (!s)
        return false;
    RegistryStore::Query remove(*s, "DELETE FROM registry_values WHERE key = ?1 AND fold = ?2");
    if (!remove.bind(d->key.id).bind(folded(name)).exec())
        return d->storeFailure(*s);
    // When no row was deleted the value did not exist, and that counts as a failure.
    if (s->changes() == 0)
        return d->fail(QStringLiteral("The registry value \"%1\" does not exist.").arg(name));
    return true;
}

QString Registry::readString(const QString &name, const QString &fallback) const
{
    const Private::Stored stored = d->load(name);
    return stored.type == ValueType::String ? stored.data.toString() : fallback;
}

qint32 Registry::readInteger(const QString &name, qint32 fallback) const
{
    const Private::Stored stored = d->load(name);
    return stored.type == ValueType::Integer ? qint32(stored.data.toLongLong()) : fallback;
}

bool Registry::readBool(const QString &name, bool fallback) const
{
    const Private::Stored stored = d->load(name);
    // Any nonzero stored integer reads as true.
    return stored.type == ValueType::Integer ? stored.data.toLongLong() != 0 : fallback;
}

QByteArray Registry::readBinary(const QString &name, const QByteArray &fallback) const
{
    const Private::Stored stored = d->load(name);
    return stored.type == ValueType::Binary ? stored.data.toByteArray() : fallback;
}

bool Registry::writeString(const QString &name, const QString &value)
{
    return d->save(name, ValueType::String, value);
}

bool Registry::writeInteger(const QString &name, qint32 value)
{
    return d->save(name, ValueType::Integer, value);
}

bool Registry::writeBool(const QString &name, bool value)
{
    return d->save(name, ValueType::Integer, value ? 1 : 0);
}

bool Registry::writeBinary(const QString &name, const QByteArray &value)
{
    return d->save(name, ValueType::Binary, value);
}

// The default-constructed Registry works under the LocalMachine root.
bool Registry::writeTogether(const QList<Value> &values, QString *error)
{
    Registry key;
    RegistryStore *s = key.d->store();
    if (!s) {
        *error = key.lastError();
        return false;
    }
    bool begun = false;
    const bool committed = s->transaction([&] {
        begun = true;
        for (const Value &value : values) {
            // openKey without creation only reads, so it starts no nested transaction inside this
            // one; the first key or write that fails ends the body and rolls back every earlier
            // write.
            const bool written = key.openKey(value.key, false)
                                 && std::visit(
                                     [&](const auto &data) {
                                         using Data = std::decay_t<decltype(data)>;
                                         // Text goes to writeString, a Boolean to writeBool, and
                                         // the remaining alternative, qint32, to writeInteger.
                                         if constexpr (std::is_same_v<Data, QString>)
                                             return key.writeString(value.name, data);
                                         else if constexpr (std::is_same_v<Data, bool>)
                                             return key.writeBool(value.name, data);
                                         else
                                             return key.writeInteger(value.name, data);
                                     },
                                     value.data);
            if (!written)
                return false;
        }
        return true;
    });
    if (committed)
        return true;
    // An empty error means no write failed on its own, so BEGIN or COMMIT was what the store
    // refused.
    if (!begun || key.lastError().isEmpty()) // the store refused the transaction itself
        key.d->storeFailure(*s);
    *error = key.lastError();
    return false;
}

QString Registry::lastError() const
{
    return d->error;
}
