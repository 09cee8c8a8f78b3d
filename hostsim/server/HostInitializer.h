#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class HostFeature;
class HostStorage;

// Creates a new host: the system database, the core's libraries with the product's
// tables and the object catalogue, then the tables of each feature in turn.
class HostInitializer
{
public:
    // `programs`: the host programs the product's program library catalogues.
    HostInitializer(const HostStorage &storage, const QStringList &programs, const QList<const HostFeature *> &features);

    bool run(QString *error) const;

private:
    bool createSystemDatabase(QString *error) const;

    const HostStorage &m_storage;
    QStringList m_programs;
    QList<const HostFeature *> m_features;
};
