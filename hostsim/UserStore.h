#pragma once

#include <QList>
#include "hostsim/SqlResult.h"

#include <QString>

class HostStorage;

struct UserProfile
{
    QString name;
    bool isGroup = false;
    QString group; // the profile's group profile, empty when none
    QString text;
};

// The host's user profiles, kept in the system database: name, group, text and,
// for profiles that may sign on, a salted password hash. Each operation opens its
// own connection, so any thread may use it.
class UserStore
{
public:
    explicit UserStore(const HostStorage &storage);

    // Adds the user or changes its password.
    bool setPassword(const QString &name, const QString &password, QString *error) const;
    bool addProfile(const UserProfile &profile, QString *error) const;
    bool verify(const QString &name, const QString &password) const;
    UserProfile profile(const QString &name) const;
    QList<UserProfile> profiles() const;

    static QString schema();

private:
    bool run(const QString &sql, const QVariantList &bindings, ResultTable *rows, QString *error = nullptr) const;
    QList<UserProfile> select(const QString &condition, const QVariantList &bindings) const;

    QString m_path;
};
