/*
 * Lists host objects per library by merging several sources: the configured libraries shown as
 * *LIB objects of the system library, the user profiles of the user store, rows of the YKOBJCAT
 * table in the data library, and every table, view and index of a library's SQLite schema as a
 * *FILE. list expands special library values through librariesFor, then filters each library's
 * objects by type and attribute. A *LIB request whose attribute is an object type goes instead
 * through librariesHolding, which calls list again. Failed selects are not reported; they just
 * yield no rows.
 */
#include "hostsim/catalogue/ObjectCatalogue.h"

#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"
#include "hostsim/users/UserStore.h"

namespace {

bool matchesFilter(const QString &value, const QString &filter)
{
    // The comparison is exact and case-sensitive, so list upper-cases and trims the filters before
    // calling it.
    return filter.isEmpty() || filter == QLatin1String("*ALL") || value == filter;
}

} // namespace

ObjectCatalogue::ObjectCatalogue(SqliteConnection &session, const QStringList &libraries,
                                 const HostStorage &storage)
    : m_session(session)
    , m_libraries(libraries)
    , m_storage(storage)
{
}

QList<HostObject> ObjectCatalogue::list(const QString &library, const QString &type,
                                        const QString &attribute) const
{
    const QString wantedType = type.trimmed().toUpper();
    const QString wantedAttribute = attribute.trimmed().toUpper();
    // Type *LIB with attribute *PGM returns the libraries holding a *PGM object. An attribute such
    // as PROD, or *ALL, falls through to ordinary filtering.
    if (wantedType == QLatin1String("*LIB") && isObjectType(wantedAttribute))
        return librariesHolding(library, wantedAttribute);
    QList<HostObject> result;
    for (const QString &name : librariesFor(library.trimmed().toUpper())) {
        for (const HostObject &object : objectsOf(name)) {
            if (matchesFilter(object.type, wantedType) && matchesFilter(object.attribute, wantedAttribute))
                result << object;
        }
    }
    return result;
}

bool ObjectCatalogue::isObjectType(const QString &attribute)
{
    return attribute.startsWith(u'*') && attribute != QLatin1String("*ALL");
}

// Libraries narrowed by an object type: those that hold such an object, each once.
QList<HostObject> ObjectCatalogue::librariesHolding(const QString &library, const QString &type) const
{
    QList<HostObject> result;
    // The inner calls pass an empty attribute, so isObjectType is false for them and the recursion
    // stops one level down.
    for (const HostObject &candidate : list(library, QStringLiteral("*LIB"), QString())) {
        if (!list(candidate.name, type, QString()).isEmpty())
            result << candidate;
    }
    return result;
}

bool ObjectCatalogue::libraryExists(const QString &library) const
{
    // The temp library exists without being configured. Only the argument is upper-cased, so the
    // configured names must already be upper case.
    return m_libraries.contains(library.toUpper()) || library.toUpper() == HostNames::tempLibrary;
}

bool ObjectCatalogue::exists(const QString &library, const QString &name, const QString &type) const
{
    for (const HostObject &object : list(library, type, QString())) {
        // Names are compared after upper-casing only the requested name. File names from filesOf
        // are upper case, while catalogue names are compared as stored.
        if (object.name == name.toUpper())
            return true;
    }
    return false;
}

QStringList ObjectCatalogue::librariesFor(const QString &library) const
{
    // *ALL and *LIBL both give the temp library first, then the configured libraries in their
    // order.
    if (library == QLatin1String("*ALL") || library == QLatin1String("*LIBL"))
        return QStringList{HostNames::tempLibrary} + m_libraries;
    if (library == QLatin1String("*USRLIBL") || library == QLatin1String("*ALLUSR")) {
        QStringList user;
        for (const QString &name : m_libraries) {
            // A Q prefix marks a library as not a user library, but the general library counts as
            // one even so.
            if (!name.startsWith(u'Q') || name == HostNames::generalLibrary)
                user << name;
        }
        return user;
    }
    if (library == QLatin1String("*CURLIB"))
        return {HostNames::generalLibrary};
    // An unknown library yields no libraries, not an error.
    return libraryExists(library) ? QStringList{library} : QStringList{};
}

QList<HostObject> ObjectCatalogue::objectsOf(const QString &library) const
{
    QList<HostObject> objects;
    const QList<HostObject> listed = catalogued(library);
    // Each configured library appears as a *LIB with attribute PROD. A catalogue row of the same
    // name and type *LIB replaces it, and the last such row wins. Catalogue *LIB rows naming no
    // configured library are never listed, because the loop below skips *LIB.
    if (library == HostNames::systemLibrary) {
        for (const QString &name : m_libraries) {
            HostObject object{library, name, QStringLiteral("*LIB"), QStringLiteral("PROD"), QString()};
            for (const HostObject &known : listed) {
                if (known.name == name && known.type == object.type)
                    object = known;
            }
            objects << object;
        }
        for (const UserProfile &profile : UserStore(m_storage).profiles())
            objects << HostObject{library, profile.name, QStringLiteral("*USRPRF"), QString(), profile.text};
    }
    for (const HostObject &object : listed) {
        if (object.type != QLatin1String("*LIB"))
            objects << object;
    }
    return objects + filesOf(library);
}

QList<HostObject> ObjectCatalogue::filesOf(const QString &library) const
{
    // The temp library is read from SQLite's temp schema. Any other library is read from the
    // schema attached under its own name.
    const QString schema = library == HostNames::tempLibrary ? QStringLiteral("temp") : library;
    ResultTable rows;
    SqlError failure;
    m_session.run(QStringLiteral("SELECT UPPER(name), type FROM %1.sqlite_master "
                                 "WHERE type IN ('table', 'view', 'index') AND name NOT LIKE 'sqlite_%' "
                                 "ORDER BY name")
                      .arg(SqlQuoting::identifier(schema)),
                  {}, &rows, &failure);
    QList<HostObject> files;
    for (const QVariantList &row : rows.rows) {
        // Tables become PF; views and indexes become LF.
        const bool physical = row.at(1).toString() == QLatin1String("table");
        files << HostObject{library, row.at(0).toString(), QStringLiteral("*FILE"),
                            physical ? QStringLiteral("PF") : QStringLiteral("LF"), QString()};
    }
    return files;
}

QList<HostObject> ObjectCatalogue::catalogued(const QString &library) const
{
    // Without the data library there is no YKOBJCAT table to query, so the catalogue contributes
    // no objects.
    if (!m_libraries.contains(HostNames::dataLibrary))
        return {};
    ResultTable rows;
    SqlError failure;
    m_session.run(QStringLiteral("SELECT LIBRARY, OBJECT, OBJTYPE, OBJATTR, TEXT FROM %1.YKOBJCAT "
                                 "WHERE LIBRARY = ? ORDER BY OBJTYPE, OBJECT")
                      .arg(HostNames::dataLibrary),
                  {library}, &rows, &failure);
    QList<HostObject> objects;
    for (const QVariantList &row : rows.rows) {
        objects << HostObject{row.at(0).toString(), row.at(1).toString(), row.at(2).toString(),
                              row.at(3).toString(), row.at(4).toString()};
    }
    return objects;
}
