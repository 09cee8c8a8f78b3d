#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <variant>

// The configuration store the tools know as "the registry": keys under two roots,
// each holding named, typed values. Key and value names compare case-insensitively
// and keep the case they were first written with. Paths separate keys with '\';
// a path that starts with '\' is absolute, any other is relative to the open key.
//
// Backed by one SQLite file shared by every program of the suite (PILVARO_REGISTRY,
// default $XDG_CONFIG_HOME/pilvaro/registry.db, mode 0600); several programs may
// write at once.
class Registry
{
public:
    enum class Root { LocalMachine, CurrentUser };
    enum class ValueType { None, String, Integer, Binary };

    explicit Registry(Root root = Root::LocalMachine);
    ~Registry();
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;

    // Where the store lives for this process.
    static QString storePath();
    // False when the store cannot be opened for writing; `error` then says why.
    static bool storeWritable(QString *error = nullptr);
    // Reads the whole store: true when its file is damaged, `error` then saying so
    // and how to start afresh.
    static bool storeDamaged(QString *error = nullptr);
    // Keeps a damaged store aside, beside it under a name of its own, so that the next
    // use makes a new one; false with `error` set when the store is sound or cannot be
    // moved. `keptAs` receives the name it was kept under.
    static bool keepDamagedStoreAside(QString *keptAs, QString *error);

    Root root() const;

    // Opens the key at `path`; with `canCreate` the missing keys on the way are
    // created. False when the key is absent (and not created) or the store fails.
    bool openKey(const QString &path, bool canCreate);
    // Opens the key only for reading: never creates anything.
    bool openKeyReadOnly(const QString &path);
    void closeKey();
    // The open key's absolute path, without leading or trailing '\'; empty at the root.
    QString currentPath() const;

    bool keyExists(const QString &path) const;
    bool createKey(const QString &path);
    // Deletes the key, its values and every key below it.
    bool deleteKey(const QString &path);
    QStringList keyNames() const;   // direct subkeys of the open key
    QStringList valueNames() const; // values of the open key

    bool valueExists(const QString &name) const;
    ValueType valueType(const QString &name) const;
    bool deleteValue(const QString &name);

    // Readers return the fallback when the value is absent or of another type.
    QString readString(const QString &name, const QString &fallback = QString()) const;
    qint32 readInteger(const QString &name, qint32 fallback = 0) const;
    bool readBool(const QString &name, bool fallback = false) const; // stored as an integer
    QByteArray readBinary(const QString &name, const QByteArray &fallback = QByteArray()) const;

    // Writers replace the value and its type; false when the store refused the write.
    bool writeString(const QString &name, const QString &value);
    bool writeInteger(const QString &name, qint32 value);
    bool writeBool(const QString &name, bool value);
    bool writeBinary(const QString &name, const QByteArray &value);

    // The text of the last failure of this object, in words the user can act on.
    QString lastError() const;

    // One value to write under HKEY_LOCAL_MACHINE: text, a 32-bit integer or a Boolean
    // (stored as an integer).
    struct Value
    {
        QString key; // the path of a key that exists
        QString name;
        std::variant<QString, qint32, bool> data;
    };
    // Writes the values in one transaction: every one of them, or none when the store
    // stays locked by another program past its wait or a write fails; `error` then says
    // why. It waits as long as a single write may, so a window runs it off its thread.
    static bool writeTogether(const QList<Value> &values, QString *error);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
