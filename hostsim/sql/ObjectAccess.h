#pragma once

#include <QString>

// What a confined connection may do to a library's objects, asked by its authorizer
// for each object a statement names. QTEMP (SQLite's temp) is never asked about.
enum class ObjectOperation {
    Read,   // read its rows
    Change, // insert, update or delete rows
    Create, // make a new object `object` in the library
    Drop,   // drop, alter or re-describe it
    Grant,  // give or take others' authority to it
};

class ObjectAccess
{
public:
    // The object that stands for a library itself: who may grant on it manages the
    // library, SQLite's own tables of it included (its statistics, its counters).
    static QString libraryObject() { return QStringLiteral("*LIB"); }

    virtual ~ObjectAccess() = default;
    virtual bool allows(ObjectOperation operation, const QString &library, const QString &object) const = 0;
    // Whether the user may see how every library is stored (SQLite's page statistics):
    // the security officer.
    virtual bool seesStorage() const = 0;
};
