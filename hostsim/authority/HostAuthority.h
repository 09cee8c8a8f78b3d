#pragma once

#include "hostsim/authority/ObjectAuthority.h"
#include "hostsim/authority/SpecialAuthority.h"
#include "hostsim/jobs/HostMessage.h"
#include "hostsim/sql/ObjectAccess.h"
#include "hostsim/sql/RecordTable.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class HostStorage;
class SqliteConnection;

// The authority between the host's users. Each user owns the libraries and objects it
// creates, and reads, changes or drops another user's only when the owner (or a
// profile with *ALLOBJ) granted it; objects no user created (the sample library,
// what the simulator made) are public. The product's libraries and the system library
// are read by everyone but changed only through product programs (the simulator's
// own, trusted work), by the security officer, or by a profile holding the product
// privilege that guards the table (YKPRIVUSR); dropping them and granting on them is
// the security officer's alone. Owners, grants and special authorities are kept in
// the system database; one HostAuthority per host, used from any thread.
class HostAuthority
{
public:
    // Whether a profile that no YKPRIVUSR row names for a privilege holds it: granted,
    // as the client's own privilege gate reads the rows, or refused.
    enum class Unlisted { Granted, Refused };

    explicit HostAuthority(const HostStorage &storage);
    ~HostAuthority();
    HostAuthority(const HostAuthority &) = delete;
    HostAuthority &operator=(const HostAuthority &) = delete;

    // The tables in the system database; an older host's are added on first use.
    static QString schema();

    // What the core and the features declare before the host serves. A product
    // table's changes need `privilege` (none: the security officer only); the other
    // tables of a product library need the library's privilege (none unless given).
    void guardTable(const QString &library, const QString &table, const QString &privilege,
                    Unlisted unlisted = Unlisted::Granted);
    void guardLibrary(const QString &library, const QString &privilege, Unlisted unlisted = Unlisted::Granted);
    // Only the security officer and profiles with *ALLOBJ read this product table.
    void guardReading(const QString &library, const QString &table);
    // A record the product's own programs keep (a tracking or audit log): no user's SQL
    // or command changes, clears or drops it, the security officer's neither; the
    // security officer and the profiles holding one of `readers` (no row: refused) read
    // it whole, every other profile the rows `profileColumn` names it in (see OwnRowsTable).
    void guardRecords(const QString &library, const QString &table, const QStringList &readers,
                      const QString &profileColumn = QStringLiteral("PROFILE"));
    QList<RecordTable> recordTables() const;
    static bool isProductLibrary(const QString &library);
    // A product library, or another whose tables a feature guards (guardLibrary): its
    // objects that no user made follow the guards rather than being public.
    bool isGuardedLibrary(const QString &library) const;

    // Questions any program, command or job action asks about a user.
    bool isSecurityOfficer(const QString &user) const;
    bool hasSpecialAuthority(const QString &user, SpecialAuthority authority) const;
    // A user without YKPRIVUSR rows of its own has its group profile's, as at sign-on.
    bool hasPrivilege(const QString &user, const QString &privilege, Unlisted unlisted = Unlisted::Granted) const;
    // Holding, releasing, ending or changing a job: its own user, or *JOBCTL.
    bool mayControlJob(const QString &user, const QString &jobUser) const;
    // *JOBCTL (the security officer holds every authority).
    bool hasJobControl(const QString &user) const;
    bool allows(const QString &user, ObjectOperation operation, const QString &library, const QString &object) const;
    // The same, with the refusal (CPF2189) in `refused` when it does not allow.
    bool allows(const QString &user, ObjectOperation operation, const QString &library, const QString &object,
                HostMessage *refused) const;
    // What a refused command answers: CPF2189.
    static HostMessage refusal(const QString &library, const QString &object, const QString &type = QStringLiteral("*FILE"));
    // Empty when no user owns it (public).
    QString ownerOf(const QString &library, const QString &object) const;

    // What a confined connection of `user` asks (see SqliteConnection::confine).
    std::unique_ptr<ObjectAccess> accessFor(const QString &user) const;

    // Changes. The object "*LIB" of a library stands for the library itself.
    static QString libraryObject() { return ObjectAccess::libraryObject(); }
    bool objectCreated(const QString &user, const QString &library, const QString &object);
    // A file a command made for `user` on a connection of its own (a source file): the
    // user's, unless it lies in a guarded library, where it stays under the library's
    // privileges whoever made it.
    bool fileMade(const QString &user, const QString &library, const QString &file);
    bool objectDropped(const QString &library, const QString &object);
    // Its owner and grants go with it.
    bool objectRenamed(const QString &library, const QString &object, const QString &newName);
    // GRTOBJAUT and RVKOBJAUT: by the owner, the security officer or *ALLOBJ.
    bool grant(const QString &grantor, const QString &library, const QString &object, const QString &user,
               ObjectAuthority authority, HostMessage *error);
    bool revoke(const QString &grantor, const QString &library, const QString &object, const QString &user,
                HostMessage *error);
    bool setSpecialAuthorities(const QString &user, const QList<SpecialAuthority> &authorities, QString *error);
    // YKPRIVUSR may have changed: it is read again at the next question.
    void privilegesChanged();
    // A profile's group profile may have changed.
    void groupsChanged();

    // The refusal of rows a user is about to commit into a table (read on the user's
    // connection, which sees them); nothing when they may stand.
    using RowRule = std::function<std::optional<HostMessage>(SqliteConnection &connection, const QString &writer,
                                                              const QList<qint64> &rows)>;

    // Who wrote each row of a table whose rows hold work to run later as their writer
    // (the job schedule): the rows a job wrote are its user's once committed. A row
    // no user wrote (the simulator's own) has no writer. With a rule, a transaction
    // whose rows the rule refuses is rolled back at its COMMIT.
    void keepRowWriters(const QString &library, const QString &table, RowRule rule = {});
    bool keepsRowWriters(const QString &library, const QString &table) const;
    std::optional<HostMessage> refusedRows(SqliteConnection &connection, const QString &writer, const QString &library,
                                           const QString &table, const QList<qint64> &rows) const;
    bool rowsWritten(const QString &user, const QString &library, const QString &table, const QList<qint64> &rows);
    bool rowsDeleted(const QString &library, const QString &table, const QList<qint64> &rows);
    // False when the record cannot be read: nothing may then run as anyone.
    bool rowWriter(const QString &library, const QString &table, qint64 row, QString *writer) const;

private:
    struct Guard
    {
        QString privilege; // empty: the security officer only
        Unlisted unlisted = Unlisted::Granted;
    };

    bool ensureLoaded() const;
    bool loadLocked(QString *error) const;
    bool store(const QString &sql, const QVariantList &bindings, QString *error = nullptr) const;
    bool allowsProduct(const QString &user, ObjectOperation operation, const QString &library,
                       const QString &object) const;
    bool allowsUserObject(const QString &user, ObjectOperation operation, const QString &library,
                          const QString &object) const;
    bool mayGrant(const QString &grantor, const QString &library, const QString &object) const;
    int grantedLocked(const QString &user, const QString &library, const QString &object) const;
    QString groupLocked(const QString &user) const;
    bool hasSpecialLocked(const QString &user, SpecialAuthority authority) const;
    std::optional<QHash<QString, QString>> privilegeRowsOf(const QString &profile) const;
    QString privilegeRow(const QString &user, const QString &privilege) const;

    const QString m_systemPath;
    const QString m_dataLibraryPath;
    QHash<QString, Guard> m_tableGuards;   // LIB/TABLE
    QHash<QString, Guard> m_libraryGuards; // LIB
    QSet<QString> m_guardedReading;        // LIB/TABLE
    QHash<QString, QStringList> m_records; // LIB/TABLE -> privileges of its whole readers
    QList<RecordTable> m_recordTables;
    QHash<QString, RowRule> m_rowWriterTables; // LIB/TABLE -> its rule, if any

    mutable std::mutex m_mutex;
    mutable bool m_loaded = false;
    mutable QHash<QString, QString> m_owners;               // LIB/OBJECT -> owner
    mutable QHash<QString, QHash<QString, int>> m_grants;   // LIB/OBJECT -> user -> ObjectAuthority
    mutable QHash<QString, QSet<int>> m_special;            // user -> SpecialAuthority
    mutable QHash<QString, QHash<QString, QString>> m_privileges; // user -> privilege -> AUTH, its own or its group's
    mutable QHash<QString, QString> m_groups;                     // user -> group profile, as read
};
