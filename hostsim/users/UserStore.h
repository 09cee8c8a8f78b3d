#pragma once

#include <QList>
#include "hostsim/sql/SqlResult.h"

#include <QString>

class HostStorage;
class UnwrittenSignOns;

struct UserProfile
{
    QString name;
    bool isGroup = false;
    QString group; // the profile's group profile, empty when none
    QString text;
};

// The host's user profiles, kept in the system database: name, group, text and,
// for profiles that may sign on, a salted password hash, the profile's status and
// its count of consecutive failed sign-ons. Each operation opens its own
// connection, so any thread may use it.
class UserStore
{
public:
    // Unavailable: the store could not be read or the sign-on not recorded; the
    // password is neither accepted nor refused, and nothing is counted.
    enum class SignOn { Accepted, Refused, Disabled, Unavailable };

    explicit UserStore(const HostStorage &storage);

    // Adds the user or changes its password.
    bool setPassword(const QString &name, const QString &password, QString *error) const;
    bool addProfile(const UserProfile &profile, QString *error) const;
    // Makes `name` a member of the group profile `group` (which must be one).
    bool setGroup(const QString &name, const QString &group, QString *error) const;
    // Checks a sign-on as a host does: `attempts` wrong passwords in a row disable
    // the profile (0: never); a disabled profile is refused even the right password;
    // a wrong password is Refused whether the profile is missing, enabled or disabled,
    // at the same work, so that a guess tells nothing of which profiles exist. A good
    // sign-on resets the count and brings an older hash up to the current work factor.
    // Counts that cannot be written (the disk is full) are kept in `unwritten` and count
    // all the same; the store needs only to be read then. What `unwritten` holds is
    // written first, once it can be.
    SignOn signOn(const QString &name, const QString &password, int attempts, UnwrittenSignOns &unwritten) const;
    // Enables a disabled profile again; false when there is no such profile.
    bool enable(const QString &name, QString *error) const;
    // Adds what a store made by an older simulator lacks.
    bool upgrade(QString *error) const;
    UserProfile profile(const QString &name) const;
    QList<UserProfile> profiles() const;

    static QString schema();

private:
    bool run(const QString &sql, const QVariantList &bindings, ResultTable *rows, QString *error = nullptr) const;
    bool storeHash(const QString &profile, const QString &password, QString *error) const;
    SignOn countFailure(const QString &profile, int attempts, UnwrittenSignOns &unwritten) const;
    SignOn countSuccess(const QString &profile, const QString &password, int iterations, int failures,
                        UnwrittenSignOns &unwritten) const;
    void writeUnwritten(UnwrittenSignOns &unwritten) const;
    QList<UserProfile> select(const QString &condition, const QVariantList &bindings) const;

    QString m_path;
};
