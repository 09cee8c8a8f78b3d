/*
 * Keeps user profiles in the USERS table of the system database, handing every statement to
 * SqliteConnection::runOnce through run, which turns a failure into error text. Methods that take
 * a name trim and upper-case it first. A sign-on reads the hash, status and failure count,
 * compares the password, and records the outcome with one UPDATE. When that UPDATE fails, the
 * count goes to UnwrittenSignOns and is written at the start of a later sign-on. upgrade adds the
 * status columns to a table made before they existed.
 */
#include "hostsim/users/UserStore.h"

#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"
#include "hostsim/users/PasswordHash.h"
#include "hostsim/users/UnwrittenSignOns.h"

namespace {

UserProfile toProfile(const QVariantList &row)
{
    // Columns arrive in profileColumns order; GRPIND is stored as Y or N, so any other value reads
    // as not a group.
    return {row.at(0).toString(), row.at(1).toString() == QLatin1String("Y"), row.at(2).toString(),
            row.at(3).toString()};
}

const QString profileColumns = QStringLiteral("PROFILE, GRPIND, GRPPRF, TEXT");
const QString enabled = QStringLiteral("*ENABLED");
const QString disabled = QStringLiteral("*DISABLED");

// Shared by schema and upgrade, so a new table and an upgraded one get the same status columns and
// defaults.
const QString statusColumns[] = {
    QStringLiteral("STATUS TEXT NOT NULL DEFAULT '*ENABLED'"),
    QStringLiteral("FAILURES INTEGER NOT NULL DEFAULT 0"),
};

// Stands in for a missing profile's hash, so that its refusal costs the same work.
const PasswordHash &unmatchable()
{
    // Built once on first use and reused for every missing profile.
    static const PasswordHash hash = PasswordHash::create(QStringLiteral("no profile has this hash"));
    return hash;
}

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
               "ITERATIONS INTEGER, SALT BLOB, HASH BLOB, %1, %2);")
        .arg(statusColumns[0], statusColumns[1]);
}

bool UserStore::upgrade(QString *error) const
{
    ResultTable columns;
    // Only STATUS is checked: both columns are added together, so a table that has STATUS has
    // FAILURES too.
    if (!run(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('USERS') WHERE NAME = 'STATUS'"), {}, &columns,
             error))
        return false;
    if (columns.rows.value(0).value(0).toInt() > 0)
        return true;
    // A column added with a default reads as that default in existing rows, so older profiles
    // start *ENABLED with no failures.
    for (const QString &column : statusColumns) {
        if (!run(QStringLiteral("ALTER TABLE USERS ADD COLUMN %1").arg(column), {}, &columns, error))
            return false;
    }
    return true;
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
    return storeHash(profile, password, error);
}

bool UserStore::storeHash(const QString &profile, const QString &password, QString *error) const
{
    const PasswordHash hash = PasswordHash::create(password);
    ResultTable ignored;
    // Upsert: a new profile takes the table's defaults (not a group, *ENABLED, no failures), while
    // an existing one changes only its hash columns and keeps its status and failure count.
    return run(QStringLiteral("INSERT INTO USERS (PROFILE, ITERATIONS, SALT, HASH) VALUES (?, ?, ?, ?) "
                              "ON CONFLICT(PROFILE) DO UPDATE SET ITERATIONS = excluded.ITERATIONS, "
                              "SALT = excluded.SALT, HASH = excluded.HASH"),
               {profile, hash.iterations(), hash.salt(), hash.hash()}, &ignored, error);
}

bool UserStore::addProfile(const UserProfile &profile, QString *error) const
{
    ResultTable ignored;
    return run(QStringLiteral("INSERT OR REPLACE INTO USERS (%1) VALUES (?, ?, ?, ?)").arg(profileColumns),
               {profile.name, profile.isGroup ? QStringLiteral("Y") : QStringLiteral("N"), profile.group, profile.text},
               &ignored, error);
}

bool UserStore::setGroup(const QString &name, const QString &group, QString *error) const
{
    const QString member = name.trimmed().toUpper();
    const QString groupName = group.trimmed().toUpper();
    // profile returns an empty UserProfile for an unknown name, so a missing group reads as not a
    // group and a missing member as an empty name.
    if (!profile(groupName).isGroup) {
        *error = QStringLiteral("Group profile %1 not found.").arg(group);
        return false;
    }
    if (profile(member).name.isEmpty()) {
        *error = QStringLiteral("User profile %1 not found.").arg(name);
        return false;
    }
    ResultTable ignored;
    return run(QStringLiteral("UPDATE USERS SET GRPPRF = ? WHERE PROFILE = ?"), {groupName, member}, &ignored, error);
}

UserStore::SignOn UserStore::signOn(const QString &name, const QString &password, int attempts,
                                    UnwrittenSignOns &unwritten) const
{
    const QString profile = name.trimmed().toUpper();
    writeUnwritten(unwritten);
    ResultTable found;
    // A row without a hash is treated like a missing profile.
    if (!run(QStringLiteral("SELECT SALT, HASH, ITERATIONS, STATUS, FAILURES FROM USERS WHERE PROFILE = ? AND "
                            "HASH IS NOT NULL"),
             {profile}, &found))
        return SignOn::Unavailable;
    const QVariantList row = found.rows.value(0);
    const PasswordHash hash = row.isEmpty()
        ? unmatchable()
        : PasswordHash::fromStored(row.at(0).toByteArray(), row.at(1).toByteArray(), row.at(2).toInt());
    // Hashed before the missing-profile check, against unmatchable when there is no row, so a
    // missing profile costs the same work as a wrong password.
    const bool matches = hash.matches(password);
    if (row.isEmpty())
        return SignOn::Refused;
    if (!matches)
        return countFailure(profile, attempts, unwritten);
    const int failures = unwritten.failuresInARow(profile, row.at(4).toInt());
    // The in-memory count matters when a disabling UPDATE could not be written: with attempts 3,
    // stored 2 and one unwritten failure the total is 3, so even the right password gives
    // Disabled.
    if (row.at(3).toString() == disabled || (attempts > 0 && failures >= attempts))
        return SignOn::Disabled;
    return countSuccess(profile, password, hash.iterations(), failures, unwritten);
}

// One statement counts and disables, so that guesses in parallel cannot slip past the
// limit; one that cannot be written counts in memory.
UserStore::SignOn UserStore::countFailure(const QString &profile, int attempts, UnwrittenSignOns &unwritten) const
{
    ResultTable ignored;
    // Example: with attempts 3 and FAILURES 2, one statement sets FAILURES to 3 and STATUS to
    // *DISABLED; with attempts 0 the CASE never disables. The result is Refused even when the
    // count is kept only in memory.
    if (!run(QStringLiteral("UPDATE USERS SET FAILURES = FAILURES + 1, "
                            "STATUS = CASE WHEN ? > 0 AND FAILURES + 1 >= ? THEN ? ELSE STATUS END WHERE PROFILE = ?"),
             {attempts, attempts, disabled, profile}, &ignored))
        unwritten.failed(profile, attempts);
    return SignOn::Refused;
}

// A profile with no failures to reset signs on without a write.
UserStore::SignOn UserStore::countSuccess(const QString &profile, const QString &password, int iterations,
                                          int failures, UnwrittenSignOns &unwritten) const
{
    QString ignored;
    // An older hash is rehashed with the password that just matched; a failed write is ignored and
    // the sign-on still succeeds.
    if (iterations < PasswordHash::workFactor())
        storeHash(profile, password, &ignored);
    if (failures == 0)
        return SignOn::Accepted;
    ResultTable reset;
    // The STATUS condition preserves a concurrent disable: RETURNING yields the profile only when
    // the row was still enabled and was reset.
    if (!run(QStringLiteral("UPDATE USERS SET FAILURES = 0 WHERE PROFILE = ? AND STATUS = ? RETURNING PROFILE"),
             {profile, enabled}, &reset)) {
        // The reset is kept in memory, so later failures count from 0 until it is written.
        unwritten.succeeded(profile);
        return SignOn::Accepted;
    }
    if (reset.rows.isEmpty())
        return SignOn::Disabled; // disabled by a guess that came meanwhile
    return SignOn::Accepted;
}

void UserStore::writeUnwritten(UnwrittenSignOns &unwritten) const
{
    // An entry whose UPDATE fails stays in memory for the next sign-on.
    unwritten.writeWith([this](const QString &profile, const UnwrittenSignOns::Count &count) {
        ResultTable ignored;
        // A reset stores the remembered failures as the new count; otherwise they are added. A
        // reset with 2 failures and attempts 3 stores 2. No reset, with stored 1, 2 failures and
        // attempts 3, stores 3 and disables.
        const QString failures = count.reset ? QStringLiteral("?") : QStringLiteral("FAILURES + ?");
        // SET expressions read the row's old values, so the CASE tests the same total that is
        // stored; %1 appears twice, which is why count.failures is bound twice.
        return run(QStringLiteral("UPDATE USERS SET FAILURES = %1, STATUS = CASE WHEN ? > 0 AND %1 >= ? THEN ? "
                                  "ELSE STATUS END WHERE PROFILE = ?")
                       .arg(failures),
                   {count.failures, count.attempts, count.failures, count.attempts, disabled, profile}, &ignored);
    });
}

bool UserStore::enable(const QString &name, QString *error) const
{
    ResultTable enabledRows;
    // RETURNING yields a row only when the profile exists, which tells a missing profile apart
    // from a successful update.
    if (!run(QStringLiteral("UPDATE USERS SET STATUS = ?, FAILURES = 0 WHERE PROFILE = ? RETURNING PROFILE"),
             {enabled, name.trimmed().toUpper()}, &enabledRows, error))
        return false;
    if (enabledRows.rows.isEmpty()) {
        *error = QStringLiteral("User profile %1 not found.").arg(name.trimmed().toUpper());
        return false;
    }
    return true;
}

UserProfile UserStore::profile(const QString &name) const
{
    // value(0) gives an empty UserProfile when no row matches or the read fails.
    return select(QStringLiteral("WHERE PROFILE = ?"), {name.trimmed().toUpper()}).value(0);
}

QList<UserProfile> UserStore::profiles() const
{
    return select(QString(), {});
}

QList<UserProfile> UserStore::select(const QString &condition, const QVariantList &bindings) const
{
    ResultTable found;
    // A failed read is not reported; the result is then an empty list.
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
    // error may be null, as for sign-on statements whose failure the caller handles itself.
    if (error)
        *error = failure.text;
    return false;
}
