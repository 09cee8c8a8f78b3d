/*
 * Reads and writes the USERS table of the system database, each statement through a one-shot
 * connection opened by run. Names are trimmed and upper-cased before lookup and before setPassword
 * stores them. setPassword changes only the hash columns of an existing profile, while addProfile
 * rewrites its row.
 */
#include "hostsim/UserStore.h"

#include "hostsim/HostNames.h"
#include "hostsim/HostStorage.h"
#include "hostsim/PasswordHash.h"
#include "hostsim/SqliteConnection.h"

namespace {

// Relies on the column order of profileColumns: name, group flag, group, text.
UserProfile toProfile(const QVariantList &row)
{
    return {row.at(0).toString(), row.at(1).toString() == QLatin1String("Y"), row.at(2).toString(),
            row.at(3).toString()};
}

const QString profileColumns = QStringLiteral("PROFILE, GRPIND, GRPPRF, TEXT");

} // namespace

UserStore::UserStore(const HostStorage &storage)
    : m_path(storage.systemDatabasePath())
{
}

// The defaults let setPassword create a row with only a name and hash; the hash columns stay null
// for profiles that cannot sign on.
QString UserStore::schema()
{
    return QStringLiteral(
        "CREATE TABLE USERS (PROFILE TEXT PRIMARY KEY, GRPIND TEXT NOT NULL DEFAULT 'N', "
        "GRPPRF TEXT NOT NULL DEFAULT '', TEXT TEXT NOT NULL DEFAULT '', "
        "ITERATIONS INTEGER, SALT BLOB, HASH BLOB);");
}

bool UserStore::setPassword(const QString &name, const QString &password, QString *error) const
{
    const QString profile = name.trimmed().toUpper();
    // Validated after normalising, but the message shows the name as given.
    if (!HostNames::isValidName(profile)) {
        *error = QStringLiteral("Profile name %1 is not valid.").arg(name);
        return false;
    }
    if (password.isEmpty()) {
        *error = QStringLiteral("A password is required.");
        return false;
    }
    const PasswordHash hash = PasswordHash::create(password);
    ResultTable ignored;
    // On an existing profile the upsert changes only the hash columns, keeping its group and text.
    return run(QStringLiteral("INSERT INTO USERS (PROFILE, ITERATIONS, SALT, HASH) VALUES (?, ?, ?, ?) "
                              "ON CONFLICT(PROFILE) DO UPDATE SET ITERATIONS = excluded.ITERATIONS, "
                              "SALT = excluded.SALT, HASH = excluded.HASH"),
               {profile, hash.iterations(), hash.salt(), hash.hash()}, &ignored, error);
}

bool UserStore::addProfile(const UserProfile &profile, QString *error) const
{
    ResultTable ignored;
    // INSERT OR REPLACE rewrites the whole row, so replacing an existing profile leaves its hash
    // columns null and verify fails until setPassword runs again.
    return run(QStringLiteral("INSERT OR REPLACE INTO USERS (%1) VALUES (?, ?, ?, ?)").arg(profileColumns),
               {profile.name, profile.isGroup ? QStringLiteral("Y") : QStringLiteral("N"), profile.group, profile.text},
               &ignored, error);
}

bool UserStore::verify(const QString &name, const QString &password) const
{
    ResultTable found;
    // Rows without a hash, a missing profile and a failed query all give false.
    if (!run(QStringLiteral("SELECT SALT, HASH, ITERATIONS FROM USERS WHERE PROFILE = ? AND HASH IS NOT NULL"),
             {name.trimmed().toUpper()}, &found)
        || found.rows.isEmpty())
        return false;
    const QVariantList &row = found.rows.first();
    return PasswordHash::fromStored(row.at(0).toByteArray(), row.at(1).toByteArray(), row.at(2).toInt())
        .matches(password);
}

UserProfile UserStore::profile(const QString &name) const
{
    // value(0) gives a default profile with an empty name when no row matches; callers test that
    // name to learn whether the profile exists.
    return select(QStringLiteral("WHERE PROFILE = ?"), {name.trimmed().toUpper()}).value(0);
}

QList<UserProfile> UserStore::profiles() const
{
    return select(QString(), {});
}

QList<UserProfile> UserStore::select(const QString &condition, const QVariantList &bindings) const
{
    ResultTable found;
    // The condition is pasted in as text, with its values bound positionally; a failed query
    // yields an empty list.
    run(QStringLiteral("SELECT %1 FROM USERS %2 ORDER BY PROFILE").arg(profileColumns, condition), bindings, &found);
    QList<UserProfile> result;
    for (const QVariantList &row : found.rows)
        result << toProfile(row);
    return result;
}

bool UserStore::run(const QString &sql, const QVariantList &bindings, ResultTable *rows, QString *error) const
{
    SqlError failure;
    if (SqliteConnection::runOnce(m_path, sql, bindings, rows, &failure))
        return true;
    if (error)
        *error = failure.text;
    return false;
}
