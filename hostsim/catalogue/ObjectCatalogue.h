#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class HostStorage;
class SqliteConnection;

struct HostObject
{
    QString library;
    QString name;
    QString type;      // *LIB, *FILE, *PGM, *JOBD, *USRPRF, ...
    QString attribute; // PF, LF, ...
    QString text;
};

// The objects of the host as the object lists and CHKOBJ see them: the libraries,
// every table, view and index of a library as a *FILE (PF or LF), the user
// profiles in QSYS, and the other objects listed in the product's catalogue.
class ObjectCatalogue
{
public:
    ObjectCatalogue(SqliteConnection &session, const QStringList &libraries, const HostStorage &storage);

    // `library` may be a name or *LIBL, *USRLIBL, *ALL, *ALLUSR, *CURLIB; `type` and
    // `attribute` may be *ALL (or empty). Libraries (*LIB) with an object type as their
    // attribute are those that hold an object of that type.
    QList<HostObject> list(const QString &library, const QString &type, const QString &attribute) const;
    bool libraryExists(const QString &library) const;
    bool exists(const QString &library, const QString &name, const QString &type) const;

private:
    static bool isObjectType(const QString &attribute);
    QList<HostObject> librariesHolding(const QString &library, const QString &type) const;
    QStringList librariesFor(const QString &library) const;
    QList<HostObject> objectsOf(const QString &library) const;
    QList<HostObject> filesOf(const QString &library) const;
    QList<HostObject> catalogued(const QString &library) const;

    SqliteConnection &m_session;
    QStringList m_libraries;
    const HostStorage &m_storage;
};
