#pragma once

#include "hostsim/catalogue/CatalogueFiles.h"
#include "hostsim/catalogue/SchemaObjects.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>

class SqliteConnection;
struct SqlError;

// The catalogue rows of one library, on a connection with QSYS attached as
// `catalogue` and the library as `schema`. A helper of CatalogueFiles. The objects
// of one name are read through `places` when given, else by a scan of the schema.
class LibraryCatalogue
{
public:
    LibraryCatalogue(SqliteConnection &db, const QString &library, const QString &schema, const QString &catalogue,
                     SchemaObjects *places = nullptr);

    // Forgets the objects that are gone or changed and describes the new and changed ones.
    bool synchronize(SqlError *error);
    // The same for the objects of these host names and what hangs on them (a table's
    // indexes, the files built over it) only.
    bool synchronize(const QStringList &names, SqlError *error);
    bool describe(const QString &file, const CatalogueFiles::Description &description, SqlError *error);

private:
    using Object = SchemaObjects::Object;
    struct Known
    {
        QString shortName;
        QString attribute;
        QString text;
        QString sql;
    };
    struct Field
    {
        QString name;
        QString declaredType;
        bool nullable = true;
        QVariant defaultValue;
        QString internal; // the field it reads, for a view; else empty
    };

    // Of all objects, or of those named `name` or over a table so named.
    bool readObjects(QList<Object> *objects, SqlError *error, const QString &name = {});
    // Of all files, or of the one so named.
    bool readKnown(QHash<QString, Known> *known, SqlError *error, const QString &name = {});
    bool readDependents(const QString &name, QStringList *dependents, SqlError *error);
    bool bringInLine(QList<Object> objects, const QHash<QString, Known> &known, SqlError *error);
    bool forget(const Known &file, bool gone, SqlError *error);
    bool add(const Object &object, const Known *previous, SqlError *error);
    bool addTableFields(const QString &file, const QString &table, SqlError *error);
    bool addViewFields(const QString &file, const QString &view, SqlError *error);
    bool addFields(const QString &file, const QList<Field> &fields, SqlError *error);
    bool addTableKeys(const QString &file, const QString &table, SqlError *error);
    bool addIndexKeys(const QString &file, const QString &index, const QString &table, SqlError *error);
    bool addKey(const QString &file, int position, const QString &field, QChar order, SqlError *error);
    bool addDependency(const QString &base, const QString &dependent, SqlError *error);
    bool readViewFields(const QString &view, QList<Field> *fields, QStringList *bases, SqlError *error);
    bool newShortName(const QString &name, QString *shortName, SqlError *error);
    QString shortNameOf(const QString &name);
    QString fieldShortName(const QString &file, const QString &field);
    bool exec(const QString &sql, const QVariantList &bindings, SqlError *error);
    QString qualified(const QString &name) const;
    // `sql` with %1 standing for the catalogue's schema.
    QString catalogued(const QString &sql) const;

    SqliteConnection &m_db;
    QString m_library;
    QString m_schema;
    QString m_catalogue; // quoted
    SchemaObjects *m_places;
    QHash<QString, QString> m_shortNames; // host name -> short name of the files seen
};
