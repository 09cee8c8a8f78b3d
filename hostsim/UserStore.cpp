#include "hostsim/UserStore.h"

#include "hostsim/HostNames.h"
#include "hostsim/HostStorage.h"
#include "hostsim/PasswordHash.h"
#include "hostsim/SqliteConnection.h"

namespace {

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
    if (!HostNames::isValidName(profile)) {
        *error = QStringLiteral("Profile name %1 is not valid.").arg(name);
        return false;
    }
    if (password.isEmpty()) {
        *error = QStringLiteral("A password is required.");
        return false;
    }
    const PasswordHash hash = PasswordHash::create(password);
    SqliteConnection db;
    SqlError failure;
    ResultTable ignored;
    if (!db.open(m_path, &failure)
        || !db.run(QStringLiteral("INSERT INTO USERS (PROFILE, ITERATIONS, SALT, HASH) VALUES (?, ?, ?, ?) "
                                  "ON CONFLICT(PROFILE) DO UPDATE SET ITERATIONS = excluded.ITERATIONS, "
                                  "SALT = excluded.SALT, HASH = excluded.HASH"),
                   {profile, hash.iterations(), hash.salt(), hash.hash()}, &ignored, &failure)) {
        *error = failure.text;
        return false;
    }
    return true;
}

bool UserStore::addProfile(const UserProfile &profile, QString *error) const
{
    SqliteConnection db;
    SqlError failure;
    ResultTable ignored;
    if (!db.open(m_path, &failure)
        || !db.run(QStringLiteral("INSERT OR REPLACE INTO USERS (%1) VALUES (?, ?, ?, ?)").arg(profileColumns),
                   {profile.name, profile.isGroup ? QStringLiteral("Y") : QStringLiteral("N"),
                    profile.group, profile.text},
                   &ignored, &failure)) {
        *error = failure.text;
        return false;
    }
    return true;
}

bool UserStore::verify(const QString &name, const QString &password) const
{
    SqliteConnection db;
    SqlError failure;
    ResultTable found;
    if (!db.open(m_path, &failure)
        || !db.run(QStringLiteral("SELECT SALT, HASH, ITERATIONS FROM USERS WHERE PROFILE = ? AND HASH IS NOT NULL"),
                   {name.trimmed().toUpper()}, &found, &failure)
        || found.rows.isEmpty())
        return false;
    const QVariantList &row = found.rows.first();
    return PasswordHash::fromStored(row.at(0).toByteArray(), row.at(1).toByteArray(), row.at(2).toInt())
        .matches(password);
}

bool UserStore::exists(const QString &name) const
{
    return !profile(name).name.isEmpty();
}

UserProfile UserStore::profile(const QString &name) const
{
    SqliteConnection db;
    SqlError failure;
    ResultTable found;
    if (!db.open(m_path, &failure)
        || !db.run(QStringLiteral("SELECT %1 FROM USERS WHERE PROFILE = ?").arg(profileColumns),
                   {name.trimmed().toUpper()}, &found, &failure)
        || found.rows.isEmpty())
        return {};
    return toProfile(found.rows.first());
}

QList<UserProfile> UserStore::profiles() const
{
    SqliteConnection db;
    SqlError failure;
    ResultTable found;
    QList<UserProfile> result;
    if (!db.open(m_path, &failure)
        || !db.run(QStringLiteral("SELECT %1 FROM USERS ORDER BY PROFILE").arg(profileColumns), {}, &found,
                   &failure))
        return result;
    for (const QVariantList &row : found.rows)
        result << toProfile(row);
    return result;
}
