/*
 * Decides what a user may do to a library object, and records owners, grants, special authorities
 * and row writers. OBJOWNER, OBJAUT and SPCAUT in the system database are read into maps on first
 * use under m_mutex, and each change writes both table and map. ROWWRITER is read straight from
 * its table. allows() weighs, in order: record tables, the security officer, product-library
 * guards backed by YKPRIVUSR privileges in the data library, then ownership and grants. Privilege
 * rows and group profiles are cached per user until privilegesChanged() or groupsChanged() drops
 * them.
 */
#include "hostsim/authority/HostAuthority.h"

#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

#include <algorithm>

namespace {

// Compared with upper-cased names. This profile holds every special authority and every product
// privilege without any row saying so.
const QString securityOfficer = QStringLiteral("QSECOFR");

// Trims and upper-cases both parts, so ' sample ' and 'orders' give the key 'SAMPLE/ORDERS'. Every
// map keyed by object uses this form.
QString keyOf(const QString &library, const QString &object)
{
    return library.trimmed().toUpper() + u'/' + object.trimmed().toUpper();
}

QString upper(const QString &name)
{
    return name.trimmed().toUpper();
}

// The authority an operation needs on another user's object; 0 when no grant gives it.
int neededFor(ObjectOperation operation)
{
    // Grant is never given through grants. allowsUserObject allows it only to owners and to
    // holders of all-object authority.
    switch (operation) {
    case ObjectOperation::Read:
        return int(ObjectAuthority::Use);
    case ObjectOperation::Change:
    case ObjectOperation::Create:
        return int(ObjectAuthority::Change);
    case ObjectOperation::Drop:
        return int(ObjectAuthority::All);
    case ObjectOperation::Grant:
        return 0;
    }
    // Reached only for a value outside the enumerators.
    return 0;
}

// The view of one user that a confined connection's authorizer asks.
class UserAccess : public ObjectAccess
{
public:
    // accessFor passes the user already upper-cased. The reference means the authority must
    // outlive this object.
    UserAccess(const HostAuthority &authority, const QString &user)
        : m_authority(authority)
        , m_user(user)
    {
    }

    bool allows(ObjectOperation operation, const QString &library, const QString &object) const override
    {
        return m_authority.allows(m_user, operation, library, object);
    }

    // Storage stays hidden from everyone but a security officer.
    bool seesStorage() const override { return m_authority.isSecurityOfficer(m_user); }

private:
    const HostAuthority &m_authority;
    const QString m_user;
};

} // namespace

// Only the two paths are taken here; the tables are read on first use.
HostAuthority::HostAuthority(const HostStorage &storage)
    : m_systemPath(storage.systemDatabasePath())
    , m_dataLibraryPath(storage.libraryPath(HostNames::dataLibrary))
{
}

HostAuthority::~HostAuthority() = default;

QString HostAuthority::schema()
{
    // IF NOT EXISTS lets every load run this script. The keys allow one owner per object, one
    // grant per profile on an object, and one writer per row.
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS OBJOWNER (LIBRARY TEXT NOT NULL, OBJECT TEXT NOT NULL, OWNER TEXT NOT NULL, "
        "PRIMARY KEY (LIBRARY, OBJECT));"
        "CREATE TABLE IF NOT EXISTS OBJAUT (LIBRARY TEXT NOT NULL, OBJECT TEXT NOT NULL, PROFILE TEXT NOT NULL, "
        "AUTHORITY INTEGER NOT NULL, PRIMARY KEY (LIBRARY, OBJECT, PROFILE));"
        "CREATE TABLE IF NOT EXISTS SPCAUT (PROFILE TEXT NOT NULL, AUTHORITY TEXT NOT NULL, "
        "PRIMARY KEY (PROFILE, AUTHORITY));"
        "CREATE TABLE IF NOT EXISTS ROWWRITER (LIBRARY TEXT NOT NULL, OBJECT TEXT NOT NULL, ROWNUMBER INTEGER NOT NULL, "
        "PROFILE TEXT NOT NULL, PRIMARY KEY (LIBRARY, OBJECT, ROWNUMBER));");
}

// In allowsProduct a table guard outranks its library's guard.
void HostAuthority::guardTable(const QString &library, const QString &table, const QString &privilege,
                               Unlisted unlisted)
{
    m_tableGuards.insert(keyOf(library, table), {upper(privilege), unlisted});
}

void HostAuthority::guardLibrary(const QString &library, const QString &privilege, Unlisted unlisted)
{
    m_libraryGuards.insert(upper(library), {upper(privilege), unlisted});
}

void HostAuthority::guardReading(const QString &library, const QString &table)
{
    // Reading this table in a product library then needs all-object authority.
    m_guardedReading.insert(keyOf(library, table));
}

// Record tables refuse everything but reading. Reading needs the security officer or one of these
// privileges, and a missing YKPRIVUSR row refuses.
void HostAuthority::guardRecords(const QString &library, const QString &table, const QStringList &readers,
                                 const QString &profileColumn)
{
    QStringList privileges;
    for (const QString &reader : readers)
        privileges.append(upper(reader));
    m_records.insert(keyOf(library, table), privileges);
    // Kept in registration order for recordTables(). profileColumn is stored upper-cased.
    m_recordTables.append({upper(library), upper(table), upper(profileColumn)});
}

QList<RecordTable> HostAuthority::recordTables() const
{
    return m_recordTables;
}

bool HostAuthority::isGuardedLibrary(const QString &library) const
{
    return isProductLibrary(library) || m_libraryGuards.contains(upper(library));
}

bool HostAuthority::isProductLibrary(const QString &library)
{
    const QString name = upper(library);
    return name == HostNames::systemLibrary || name == HostNames::programLibrary || name == HostNames::dataLibrary;
}

bool HostAuthority::ensureLoaded() const
{
    // A failed load is not remembered: m_loaded stays false, so the next call tries again. Callers
    // hold m_mutex.
    if (m_loaded)
        return true;
    QString ignored;
    return loadLocked(&ignored);
}

bool HostAuthority::loadLocked(QString *error) const
{
    SqliteConnection db;
    SqlError failure;
    ResultTable owners;
    ResultTable grants;
    ResultTable special;
    // All four statements run before any map is filled, so a failure part way leaves the maps
    // untouched.
    if (!db.open(m_systemPath, &failure) || !db.execute(schema(), &failure)
        || !db.run(QStringLiteral("SELECT LIBRARY, OBJECT, OWNER FROM OBJOWNER"), {}, &owners, &failure)
        || !db.run(QStringLiteral("SELECT LIBRARY, OBJECT, PROFILE, AUTHORITY FROM OBJAUT"), {}, &grants, &failure)
        || !db.run(QStringLiteral("SELECT PROFILE, AUTHORITY FROM SPCAUT"), {}, &special, &failure)) {
        *error = failure.text;
        return false;
    }
    for (const QVariantList &row : owners.rows)
        m_owners.insert(keyOf(row.at(0).toString(), row.at(1).toString()), row.at(2).toString());
    for (const QVariantList &row : grants.rows)
        m_grants[keyOf(row.at(0).toString(), row.at(1).toString())].insert(row.at(2).toString(), row.at(3).toInt());
    for (const QVariantList &row : special.rows) {
        // Authority names that fromName does not know are skipped.
        if (const auto authority = SpecialAuthorities::fromName(row.at(1).toString()))
            m_special[row.at(0).toString()].insert(int(*authority));
    }
    m_loaded = true;
    return true;
}

bool HostAuthority::store(const QString &sql, const QVariantList &bindings, QString *error) const
{
    SqlError failure;
    ResultTable ignored;
    // Each statement opens its own connection on the system database. error may be null.
    if (SqliteConnection::runOnce(m_systemPath, sql, bindings, &ignored, &failure))
        return true;
    if (error)
        *error = failure.text;
    return false;
}

bool HostAuthority::hasSpecialLocked(const QString &user, SpecialAuthority authority) const
{
    const QString name = upper(user);
    // QSECOFR has every special authority by name, whatever SPCAUT holds.
    return name == securityOfficer || m_special.value(name).contains(int(authority));
}

bool HostAuthority::isSecurityOfficer(const QString &user) const
{
    const std::lock_guard lock(m_mutex);
    ensureLoaded();
    // Needs both all-object and security-administrator authority; QSECOFR passes by name.
    return hasSpecialLocked(user, SpecialAuthority::AllObject)
        && hasSpecialLocked(user, SpecialAuthority::SecurityAdministrator);
}

bool HostAuthority::hasSpecialAuthority(const QString &user, SpecialAuthority authority) const
{
    const std::lock_guard lock(m_mutex);
    ensureLoaded();
    return hasSpecialLocked(user, authority);
}

// A profile's YKPRIVUSR rows, privilege -> the AUTH of the first row naming it; none
// when they cannot be read. Read on a connection of its own.
std::optional<QHash<QString, QString>> HostAuthority::privilegeRowsOf(const QString &profile) const
{
    SqlError failure;
    ResultTable rows;
    // USERID is trimmed and upper-cased before the comparison, so the profile passed must already
    // be upper-case. Example: rowids 1 (AUTH YES) and 3 (AUTH NO) for one privilege come back as
    // 3, then 1, and the hash ends up with YES.
    if (!SqliteConnection::runOnce(m_dataLibraryPath,
                                   QStringLiteral("SELECT PRIVTYPE, AUTH FROM YKPRIVUSR WHERE UPPER(TRIM(USERID)) = ? "
                                                  "ORDER BY ROWID DESC"),
                                   {profile}, &rows, &failure))
        return std::nullopt;
    // Read backwards so that the first row naming a privilege is the one kept.
    QHash<QString, QString> read;
    for (const QVariantList &row : rows.rows)
        read.insert(upper(row.at(0).toString()), upper(row.at(1).toString()));
    return read;
}

// The AUTH of the first row naming the privilege for the profile the level exchange
// gives the client's gate: the user's own rows, or its group's when only the group
// has rows. Empty when none does.
QString HostAuthority::privilegeRow(const QString &user, const QString &privilege) const
{
    // The caller, hasPrivilege, holds m_mutex. A readable answer is cached per user; an unreadable
    // one is not, so the next call reads again. The group's rows are used only when the user's
    // read succeeded and found none. If the group's read then fails, the answer is 'NO' as well.
    if (!m_privileges.contains(user)) {
        std::optional<QHash<QString, QString>> rows = privilegeRowsOf(user);
        if (rows && rows->isEmpty()) {
            if (const QString group = groupLocked(user); !group.isEmpty())
                rows = privilegeRowsOf(group);
        }
        if (!rows)
            return QStringLiteral("NO"); // unreadable: nothing is granted
        m_privileges.insert(user, *rows);
    }
    // A privilege with no row gives an empty string.
    return m_privileges.value(user).value(privilege);
}

// An empty AUTH leaves the decision to unlisted; any AUTH other than 'NO' grants. Example: with no
// EDITUAAUD row and Unlisted::Refused the answer is false; with AUTH 'YES' it is true.
bool HostAuthority::hasPrivilege(const QString &user, const QString &privilege, Unlisted unlisted) const
{
    const QString name = upper(user);
    const std::lock_guard lock(m_mutex);
    ensureLoaded();
    if (name == securityOfficer)
        return true;
    const QString auth = privilegeRow(name, upper(privilege));
    if (auth.isEmpty())
        return unlisted == Unlisted::Granted;
    return auth != QLatin1String("NO");
}

bool HostAuthority::mayControlJob(const QString &user, const QString &jobUser) const
{
    // A user may always control its own jobs.
    return upper(user) == upper(jobUser) || hasJobControl(user);
}

bool HostAuthority::hasJobControl(const QString &user) const
{
    // The security officer may do everything, other users' jobs included.
    return hasSpecialAuthority(user, SpecialAuthority::JobControl) || isSecurityOfficer(user);
}

bool HostAuthority::allows(const QString &user, ObjectOperation operation, const QString &library,
                           const QString &object) const
{
    // Record tables are checked even before the security officer. Nobody may change, create, drop
    // or grant on them. Reading needs officer status or any one reader privilege, and a missing
    // privilege row refuses.
    if (const auto records = m_records.constFind(keyOf(library, object)); records != m_records.cend())
        return operation == ObjectOperation::Read
            && (isSecurityOfficer(user) || std::any_of(records->cbegin(), records->cend(), [&](const QString &reader) {
                   return hasPrivilege(user, reader, Unlisted::Refused);
               }));
    // Past the record tables, the security officer may do anything.
    if (isSecurityOfficer(user))
        return true;
    // What a user made in a product library (the tools' work views) is its own, as anywhere.
    if (isGuardedLibrary(library) && (operation == ObjectOperation::Create || ownerOf(library, object).isEmpty()))
        return allowsProduct(user, operation, library, object);
    // Owned objects in a product library, and all objects elsewhere, follow ownership and grants.
    return allowsUserObject(user, operation, library, object);
}

bool HostAuthority::allows(const QString &user, ObjectOperation operation, const QString &library,
                           const QString &object, HostMessage *refused) const
{
    if (allows(user, operation, library, object))
        return true;
    *refused = refusal(library, object);
    return false;
}

bool HostAuthority::allowsProduct(const QString &user, ObjectOperation operation, const QString &library,
                                  const QString &object) const
{
    const QString key = keyOf(library, object);
    switch (operation) {
    case ObjectOperation::Read:
        // Reading a product object is open unless guardReading named it; then it needs all-object
        // authority.
        return !m_guardedReading.contains(key) || hasSpecialAuthority(user, SpecialAuthority::AllObject);
    case ObjectOperation::Change:
    case ObjectOperation::Create: {
        // The table's guard is used, else its library's. With neither, the privilege is empty and
        // the change refused. Example: YKMONAUD, guarded by EDITUAAUD with unlisted refused,
        // changes only for profiles that have a row for that privilege other than 'NO'.
        const Guard guard = m_tableGuards.value(key, m_libraryGuards.value(upper(library)));
        return !guard.privilege.isEmpty() && hasPrivilege(user, guard.privilege, guard.unlisted);
    }
    case ObjectOperation::Drop:
    case ObjectOperation::Grant:
        // Unowned product objects are never dropped or granted here. Only the security officer
        // may, and allows() returned for it before this point.
        return false;
    }
    return false;
}

// A profile's group profile, empty when none (or unreadable: nothing is given through it).
QString HostAuthority::groupLocked(const QString &user) const
{
    // An empty group is cached like any other. A failed read is not cached and gives no group.
    if (!m_groups.contains(user)) {
        SqlError failure;
        ResultTable found;
        if (!SqliteConnection::runOnce(m_systemPath, QStringLiteral("SELECT GRPPRF FROM USERS WHERE PROFILE = ?"), {user},
                                       &found, &failure))
            return {};
        // A profile with no USERS row gets an empty group.
        m_groups.insert(user, upper(found.rows.value(0).value(0).toString()));
    }
    return m_groups.value(user);
}

// What was granted on the object and on its library, the better of the two; on each,
// the user's own private authority counts, else its group profile's.
int HostAuthority::grantedLocked(const QString &user, const QString &library, const QString &object) const
{
    const QString group = groupLocked(user);
    const auto privateOrGroup = [&](const QString &key) {
        // The user's own entry on a key, even a lower one, hides the group's. The group's entry
        // counts only when the user has none there.
        const QHash<QString, int> grants = m_grants.value(key);
        return grants.contains(user) || group.isEmpty() ? grants.value(user) : grants.value(group);
    };
    const int onLibrary = privateOrGroup(keyOf(library, libraryObject()));
    // The library counts through its libraryObject() key, and the larger of the library and object
    // values wins.
    return object == libraryObject() ? onLibrary : qMax(privateOrGroup(keyOf(library, object)), onLibrary);
}

bool HostAuthority::allowsUserObject(const QString &user, ObjectOperation operation, const QString &library,
                                     const QString &object) const
{
    const QString name = upper(user);
    const std::lock_guard lock(m_mutex);
    if (!ensureLoaded())
        return false; // owners unknown: nothing that may be private is given away
    // All-object authority allows every operation, Grant included.
    if (hasSpecialLocked(name, SpecialAuthority::AllObject))
        return true;
    // A new object is the library's to hold; an existing one its own and its library's.
    const QString objectOwner = operation == ObjectOperation::Create ? QString()
                                                                     : m_owners.value(keyOf(library, object));
    const QString libraryOwner = m_owners.value(keyOf(library, libraryObject()));
    // The owner of the object or of its library may do everything, Grant included.
    if (objectOwner == name || libraryOwner == name)
        return true;
    if (objectOwner.isEmpty() && libraryOwner.isEmpty())
        return operation != ObjectOperation::Grant; // public
    const int needed = neededFor(operation);
    // A new object is judged by the grants on its library. Reading needs the Use level, changing
    // and creating Change, dropping All; the granted value must reach it.
    const int granted = grantedLocked(name, library, operation == ObjectOperation::Create ? libraryObject() : object);
    return needed > 0 && granted >= needed;
}

HostMessage HostAuthority::refusal(const QString &library, const QString &object, const QString &type)
{
    return {QStringLiteral("CPF2189"),
            QStringLiteral("Not authorized to object %1 in %2 type %3.").arg(upper(object), upper(library), type)};
}

QString HostAuthority::ownerOf(const QString &library, const QString &object) const
{
    const std::lock_guard lock(m_mutex);
    ensureLoaded();
    return m_owners.value(keyOf(library, object));
}

std::unique_ptr<ObjectAccess> HostAuthority::accessFor(const QString &user) const
{
    return std::make_unique<UserAccess>(*this, upper(user));
}

bool HostAuthority::objectCreated(const QString &user, const QString &library, const QString &object)
{
    // Objects in the temporary library get no owner row.
    if (upper(library) == HostNames::tempLibrary)
        return true;
    const std::lock_guard lock(m_mutex);
    ensureLoaded();
    const QString key = keyOf(library, object);
    // A name used before starts afresh: the old object's grants went with it.
    m_grants.remove(key);
    // The cache changes before the tables are written; the returned value reports only the writes.
    m_owners.insert(key, upper(user));
    // Old grants are deleted before the owner row is written, matching the m_grants removal above.
    return store(QStringLiteral("DELETE FROM OBJAUT WHERE LIBRARY = ? AND OBJECT = ?"), {upper(library), upper(object)})
        && store(QStringLiteral("INSERT OR REPLACE INTO OBJOWNER VALUES (?, ?, ?)"),
                 {upper(library), upper(object), upper(user)});
}

bool HostAuthority::fileMade(const QString &user, const QString &library, const QString &file)
{
    // Files made in guarded libraries get no owner, so allowsProduct keeps governing them.
    // Elsewhere the maker owns the file.
    return isGuardedLibrary(library) || objectCreated(user, library, file);
}

bool HostAuthority::objectDropped(const QString &library, const QString &object)
{
    const std::lock_guard lock(m_mutex);
    ensureLoaded();
    const QString key = keyOf(library, object);
    // With nothing cached for the key, no rows are written and the drop counts as done. When an
    // owner was removed, && skips the grant removal, so the next line removes the grants as well.
    if (!m_owners.remove(key) && !m_grants.remove(key))
        return true;
    m_grants.remove(key);
    return store(QStringLiteral("DELETE FROM OBJOWNER WHERE LIBRARY = ? AND OBJECT = ?"), {upper(library), upper(object)})
        && store(QStringLiteral("DELETE FROM OBJAUT WHERE LIBRARY = ? AND OBJECT = ?"), {upper(library), upper(object)});
}

bool HostAuthority::objectRenamed(const QString &library, const QString &object, const QString &newName)
{
    const std::lock_guard lock(m_mutex);
    ensureLoaded();
    const QString from = keyOf(library, object);
    const QString to = keyOf(library, newName);
    // Entries already under the new name are dropped first, so they do not mix with the renamed
    // object's.
    m_owners.remove(to);
    m_grants.remove(to);
    if (m_owners.contains(from))
        m_owners.insert(to, m_owners.take(from));
    if (m_grants.contains(from))
        m_grants.insert(to, m_grants.take(from));
    const QVariantList names = {upper(newName), upper(library), upper(object)};
    const QVariantList stale = {upper(library), upper(newName)};
    // Rows still under the new name are deleted before the UPDATEs. Otherwise moving rows onto
    // that name would clash with the keys on LIBRARY and OBJECT.
    return store(QStringLiteral("DELETE FROM OBJOWNER WHERE LIBRARY = ? AND OBJECT = ?"), stale)
        && store(QStringLiteral("DELETE FROM OBJAUT WHERE LIBRARY = ? AND OBJECT = ?"), stale)
        && store(QStringLiteral("UPDATE OBJOWNER SET OBJECT = ? WHERE LIBRARY = ? AND OBJECT = ?"), names)
        && store(QStringLiteral("UPDATE OBJAUT SET OBJECT = ? WHERE LIBRARY = ? AND OBJECT = ?"), names);
}

bool HostAuthority::mayGrant(const QString &grantor, const QString &library, const QString &object) const
{
    // Only callers allowed the Grant operation qualify: the security officer, holders of
    // all-object authority, and owners of the object or its library.
    return allows(grantor, ObjectOperation::Grant, library, object);
}

bool HostAuthority::grant(const QString &grantor, const QString &library, const QString &object, const QString &user,
                          ObjectAuthority authority, HostMessage *error)
{
    // The check takes m_mutex on its own, so it runs before the lock here.
    if (!mayGrant(grantor, library, object)) {
        *error = refusal(library, object);
        return false;
    }
    const std::lock_guard lock(m_mutex);
    QString failure;
    // INSERT OR REPLACE lets a new grant replace the user's old one on the object. The cache
    // follows only after the row is written.
    if (!store(QStringLiteral("INSERT OR REPLACE INTO OBJAUT VALUES (?, ?, ?, ?)"),
               {upper(library), upper(object), upper(user), int(authority)}, &failure)) {
        *error = {QStringLiteral("CPF9898"), QStringLiteral("Authority could not be recorded: %1").arg(failure)};
        return false;
    }
    m_grants[keyOf(library, object)].insert(upper(user), int(authority));
    return true;
}

bool HostAuthority::revoke(const QString &grantor, const QString &library, const QString &object, const QString &user,
                           HostMessage *error)
{
    if (!mayGrant(grantor, library, object)) {
        *error = refusal(library, object);
        return false;
    }
    const std::lock_guard lock(m_mutex);
    QString failure;
    if (!store(QStringLiteral("DELETE FROM OBJAUT WHERE LIBRARY = ? AND OBJECT = ? AND PROFILE = ?"),
               {upper(library), upper(object), upper(user)}, &failure)) {
        *error = {QStringLiteral("CPF9898"), QStringLiteral("Authority could not be recorded: %1").arg(failure)};
        return false;
    }
    m_grants[keyOf(library, object)].remove(upper(user));
    return true;
}

bool HostAuthority::setSpecialAuthorities(const QString &user, const QList<SpecialAuthority> &authorities,
                                          QString *error)
{
    const QString name = upper(user);
    const std::lock_guard lock(m_mutex);
    // The user's whole set is replaced: all rows are deleted first, then one row is written per
    // authority, so an empty list leaves none. Duplicates are absorbed by OR IGNORE and by the
    // set.
    if (!ensureLoaded() || !store(QStringLiteral("DELETE FROM SPCAUT WHERE PROFILE = ?"), {name}, error))
        return false;
    QSet<int> kept;
    for (SpecialAuthority authority : authorities) {
        if (!store(QStringLiteral("INSERT OR IGNORE INTO SPCAUT VALUES (?, ?)"),
                   {name, SpecialAuthorities::name(authority)}, error))
            return false;
        kept.insert(int(authority));
    }
    m_special.insert(name, kept);
    return true;
}

void HostAuthority::privilegesChanged()
{
    const std::lock_guard lock(m_mutex);
    // The next privilegeRow call reads YKPRIVUSR again.
    m_privileges.clear();
}

void HostAuthority::groupsChanged()
{
    const std::lock_guard lock(m_mutex);
    m_groups.clear();
    // A member's privileges may have been its old group's.
    m_privileges.clear();
}

void HostAuthority::keepRowWriters(const QString &library, const QString &table, RowRule rule)
{
    m_rowWriterTables.insert(keyOf(library, table), std::move(rule));
}

std::optional<HostMessage> HostAuthority::refusedRows(SqliteConnection &connection, const QString &writer,
                                                      const QString &library, const QString &table,
                                                      const QList<qint64> &rows) const
{
    const RowRule rule = m_rowWriterTables.value(keyOf(library, table));
    // A table with no rule refuses no rows. writer is passed upper-cased.
    return rule ? rule(connection, upper(writer), rows) : std::nullopt;
}

bool HostAuthority::keepsRowWriters(const QString &library, const QString &table) const
{
    return m_rowWriterTables.contains(keyOf(library, table));
}

bool HostAuthority::rowsWritten(const QString &user, const QString &library, const QString &table,
                                const QList<qint64> &rows)
{
    const std::lock_guard lock(m_mutex);
    ensureLoaded();
    for (qint64 row : rows) {
        // A later writer replaces the earlier one for the same row. The first failed write stops
        // the loop, and rows already written stay written.
        if (!store(QStringLiteral("INSERT OR REPLACE INTO ROWWRITER VALUES (?, ?, ?, ?)"),
                   {upper(library), upper(table), row, upper(user)}))
            return false;
    }
    return true;
}

bool HostAuthority::rowsDeleted(const QString &library, const QString &table, const QList<qint64> &rows)
{
    const std::lock_guard lock(m_mutex);
    ensureLoaded();
    for (qint64 row : rows) {
        if (!store(QStringLiteral("DELETE FROM ROWWRITER WHERE LIBRARY = ? AND OBJECT = ? AND ROWNUMBER = ?"),
                   {upper(library), upper(table), row}))
            return false;
    }
    return true;
}

bool HostAuthority::rowWriter(const QString &library, const QString &table, qint64 row, QString *writer) const
{
    const std::lock_guard lock(m_mutex);
    SqlError failure;
    ResultTable found;
    // False only when the tables cannot be loaded or read. A row with no recorded writer gives
    // true and an empty writer.
    if (!ensureLoaded()
        || !SqliteConnection::runOnce(m_systemPath,
                                      QStringLiteral("SELECT PROFILE FROM ROWWRITER WHERE LIBRARY = ? AND OBJECT = ? "
                                                     "AND ROWNUMBER = ?"),
                                      {upper(library), upper(table), row}, &found, &failure))
        return false;
    *writer = found.rows.value(0).value(0).toString();
    return true;
}
