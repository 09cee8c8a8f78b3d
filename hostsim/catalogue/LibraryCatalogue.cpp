/*
 * Brings one library's catalogue rows in line with the tables, views and indexes in its SQLite
 * schema. The objects come from sqlite_master, or from SchemaObjects when a name and places are
 * given. The catalogue's rows for those objects are read as Known entries, keyed by long name and
 * carrying short name, attribute, text and stored SQL. bringInLine compares the two sets: it
 * forgets rows whose object is gone or changed and adds rows for new or changed objects to
 * QADBXREF, QADBIFLD, QADBKFLD and QADBFDEP. m_shortNames caches long-to-short names for the life
 * of the object. Each catalogue statement gets the quoted catalogue schema through catalogued.
 */
#include "hostsim/catalogue/LibraryCatalogue.h"

#include "hostsim/catalogue/CatalogueFieldType.h"
#include "hostsim/sql/SqlAdapter.h"
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteConnection.h"

#include <QDateTime>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace {

// Objects the simulator does not create get no owner of their own.
const QString owner = QStringLiteral("QSECOFR");
// This is the length of a host system name. Longer names get a generated short name.
constexpr int shortNameLength = 10;

// Tables rank 0, views 1, and everything else (indexes) 2, for the stable sort in bringInLine.
int typeRank(const QString &type)
{
    return type == QLatin1String("table") ? 0 : type == QLatin1String("view") ? 1 : 2;
}

QString attributeOf(const QString &type)
{
    return type == QLatin1String("table") ? QStringLiteral("TB")
           : type == QLatin1String("view") ? QStringLiteral("VW")
                                           : QStringLiteral("IX");
}

// Only the SQL attributes get an SQL kind. PF, LF or anything else that describe writes gives N.
QString sqlKindOf(const QString &attribute)
{
    if (attribute == QLatin1String("TB"))
        return QStringLiteral("T");
    if (attribute == QLatin1String("VW"))
        return QStringLiteral("V");
    if (attribute == QLatin1String("IX"))
        return QStringLiteral("I");
    return QStringLiteral("N");
}

// DBXUNQ of an index: E encoded vector, V unique where not null, U unique, D not unique.
QString uniquenessOf(const QString &definition)
{
    const QString kind = SqlAdapter::indexKindOf(definition);
    return kind == QLatin1String("ENCODED VECTOR")         ? QStringLiteral("E")
           : kind == QLatin1String("UNIQUE WHERE NOT NULL") ? QStringLiteral("V")
           : kind == QLatin1String("UNIQUE")                ? QStringLiteral("U")
                                                            : QStringLiteral("D");
}

// The select of a view, as the host keeps it.
QString viewText(const QString &sql)
{
    // For "CREATE VIEW V1 (A) AS SELECT A FROM T", everything up to "AS " is removed, leaving
    // "SELECT A FROM T". A definition that does not match is kept whole and trimmed.
    static const QRegularExpression head(
        QStringLiteral("^\\s*CREATE\\s+(?:TEMP\\w*\\s+)?VIEW\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?[^\\s(]+\\s*"
                       "(?:\\([^)]*\\)\\s*)?AS\\s+"),
        QRegularExpression::CaseInsensitiveOption);
    return QString(sql).remove(head).trimmed();
}

QString timestampNow()
{
    // Milliseconds are padded with three zeros to the six fractional digits of a host timestamp.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh.mm.ss.zzz000"));
}

QString text(const char *value)
{
    // A null C string from SQLite becomes a null QString, not an empty one read from bad memory.
    return value ? QString::fromUtf8(value) : QString();
}

struct StatementCloser
{
    // This deleter lets unique_ptr finalize a prepared statement on every return path.
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};

// Collects the tables a statement reads while it is prepared.
struct ReadTables
{
    QString schema;
    QStringList tables;

    // Only reads in the library's own schema are kept, uppercased and without duplicates. It
    // always returns SQLITE_OK so that the prepare is never denied.
    static int collect(void *self, int action, const char *table, const char *, const char *database,
                       const char *)
    {
        auto *reads = static_cast<ReadTables *>(self);
        const QString name = text(table).toUpper();
        if (action == SQLITE_READ && text(database) == reads->schema && !reads->tables.contains(name))
            reads->tables << name;
        return SQLITE_OK;
    }
};

} // namespace

LibraryCatalogue::LibraryCatalogue(SqliteConnection &db, const QString &library, const QString &schema,
                                   const QString &catalogue, SchemaObjects *places)
    : m_db(db)
    , m_library(library)
    , m_schema(schema)
    , m_catalogue(SqlQuoting::identifier(catalogue))
    , m_places(places)
{
}

QString LibraryCatalogue::catalogued(const QString &sql) const
{
    // QString::arg replaces every %1 in the text, so a join that names the catalogue twice gets
    // the schema in both places.
    return sql.arg(m_catalogue);
}

bool LibraryCatalogue::exec(const QString &sql, const QVariantList &bindings, SqlError *error)
{
    ResultTable ignored;
    return m_db.run(sql, bindings, &ignored, error);
}

QString LibraryCatalogue::qualified(const QString &name) const
{
    return SqlQuoting::identifier(m_schema) + u'.' + SqlQuoting::identifier(name);
}

bool LibraryCatalogue::readObjects(QList<Object> *objects, SqlError *error, const QString &name)
{
    // With places and a name, the lookup goes to SchemaObjects instead of reading sqlite_master.
    if (m_places && !name.isEmpty())
        return m_places->objectsOf(m_db, m_library, m_schema, name, objects, error);
    ResultTable rows;
    // Rows without SQL and the sqlite_ internal tables are left out, because neither can be
    // described as a file. The backslash escape makes the underscore literal.
    QString select = QStringLiteral("SELECT type, name, tbl_name, sql FROM %1.sqlite_master "
                                    "WHERE type IN ('table', 'view', 'index') AND sql IS NOT NULL "
                                    "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")
                         .arg(SqlQuoting::identifier(m_schema));
    if (!name.isEmpty())
        select += QStringLiteral(" AND (name = ?1 COLLATE NOCASE OR tbl_name = ?1 COLLATE NOCASE)");
    if (!m_db.run(select, name.isEmpty() ? QVariantList() : QVariantList{name}, &rows, error))
        return false;
    for (const QVariantList &row : rows.rows)
        *objects << Object{row.at(0).toString(), row.at(1).toString(), row.at(2).toString(), row.at(3).toString()};
    return true;
}

bool LibraryCatalogue::readKnown(QHash<QString, Known> *known, SqlError *error, const QString &name)
{
    ResultTable rows;
    QString select = catalogued(QStringLiteral("SELECT DBXLFI, DBXFIL, DBXATR, DBXTXT, HSDDL FROM %1.QADBXREF WHERE DBXLIB = ?"));
    if (!name.isEmpty())
        select += QStringLiteral(" AND DBXLFI = ?");
    if (!m_db.run(select, name.isEmpty() ? QVariantList{m_library} : QVariantList{m_library, name}, &rows, error))
        return false;
    for (const QVariantList &row : rows.rows) {
        // Long names serve as keys, and every row read also fills the short-name cache used by
        // shortNameOf.
        known->insert(row.at(0).toString(),
                      Known{row.at(1).toString(), row.at(2).toString(), row.at(3).toString(), row.at(4).toString()});
        m_shortNames.insert(row.at(0).toString(), row.at(1).toString());
    }
    return true;
}

// The files built over the file of that name, as the catalogue knows them.
bool LibraryCatalogue::readDependents(const QString &name, QStringList *dependents, SqlError *error)
{
    ResultTable rows;
    // These are QADBFDEP rows that name this file as the base. The join turns the dependent's
    // short name into its long name. The results are appended, so a caller can gather dependents
    // into a list it already holds.
    if (!m_db.run(catalogued(QStringLiteral("SELECT x.DBXLFI FROM %1.QADBFDEP d JOIN %1.QADBXREF x "
                                            "ON x.DBXLIB = d.DBFLDP AND x.DBXFIL = d.DBFFDP "
                                            "WHERE d.DBFLIB = ? AND d.DBFFIL = ?")),
                  {m_library, shortNameOf(name)}, &rows, error))
        return false;
    for (const QVariantList &row : rows.rows)
        *dependents << row.at(0).toString();
    return true;
}

bool LibraryCatalogue::synchronize(SqlError *error)
{
    QList<Object> objects;
    QHash<QString, Known> known;
    return readObjects(&objects, error) && readKnown(&known, error) && bringInLine(objects, known, error);
}

// What hangs on a named object is found both in the library (its indexes as they are
// now) and in the catalogue (the files that were built over it, gone ones included).
bool LibraryCatalogue::synchronize(const QStringList &names, SqlError *error)
{
    // The named objects are widened with the files built over them. A view or index that still
    // depends on a changed table is described again, and one that is gone is forgotten.
    QStringList touched = names;
    for (const QString &name : names) {
        if (!readDependents(name, &touched, error))
            return false;
    }
    touched.removeDuplicates();
    QList<Object> objects;
    QHash<QString, Known> known;
    QSet<QString> seen;
    for (const QString &name : std::as_const(touched)) {
        QList<Object> found;
        // Known rows are read under the touched name too. A name whose object is gone still has
        // its catalogue row loaded, so bringInLine forgets it.
        if (!readObjects(&found, error, name) || !readKnown(&known, error, name))
            return false;
        for (const Object &object : std::as_const(found)) {
            // A table's indexes can come back under several touched names. `seen` keeps each
            // object once, and its own Known row is read under its name.
            if (seen.contains(object.hostName()))
                continue;
            seen << object.hostName();
            objects << object;
            if (!readKnown(&known, error, object.hostName()))
                return false;
        }
    }
    return bringInLine(objects, known, error);
}

// Reads only its arguments and the catalogue. After it, the catalogue rows for those names match
// the objects: missing ones are removed, changed or new ones are written.
bool LibraryCatalogue::bringInLine(QList<Object> objects, const QHash<QString, Known> &known, SqlError *error)
{
    // Tables first: views and indexes are described from them.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const Object &a, const Object &b) { return typeRank(a.type) < typeRank(b.type); });
    QSet<QString> present;
    QSet<QString> changedTables;
    for (const Object &object : objects) {
        present << object.hostName();
        const auto previous = known.constFind(object.hostName());
        // A table counts as changed when its stored SQL differs from the SQL it has now. Its
        // indexes are then described again below.
        if (object.type == QLatin1String("table") && previous != known.constEnd() && previous->sql != object.sql)
            changedTables << object.hostName();
    }
    for (auto it = known.constBegin(); it != known.constEnd(); ++it) {
        // An object that has gone forgets its rows with `gone` true, which also drops the rows
        // naming it as the base of other files.
        if (!present.contains(it.key()) && !forget(*it, true, error))
            return false;
    }
    for (const Object &object : objects) {
        const auto previous = known.constFind(object.hostName());
        const bool isNew = previous == known.constEnd();
        // An index reads its table's fields: it is described again with its table.
        const bool stale = !isNew
                           && (previous->sql != object.sql
                               || (object.type == QLatin1String("index")
                                   && changedTables.contains(object.table.toUpper())));
        // A stale object is forgotten with `gone` false. The dependency rows that name it as base
        // stay, so views and indexes over it keep their link.
        if (stale && !forget(*previous, false, error))
            return false;
        // A re-added object keeps its previous short name, attribute and text. Its fields and keys
        // are read afresh.
        if ((isNew || stale) && !add(object, stale ? &*previous : nullptr, error))
            return false;
    }
    return true;
}

// A file that is gone takes with it the rows that name it as the base of another.
bool LibraryCatalogue::forget(const Known &file, bool gone, SqlError *error)
{
    // All rows are matched on library and short name. Dependency rows are matched on the
    // dependent's library and file, and, when the file is gone, also on the base's.
    const QVariantList key{m_library, file.shortName};
    return exec(catalogued(QStringLiteral("DELETE FROM %1.QADBXREF WHERE DBXLIB = ? AND DBXFIL = ?")), key, error)
           && exec(catalogued(QStringLiteral("DELETE FROM %1.QADBIFLD WHERE DBILIB = ? AND DBIFIL = ?")), key, error)
           && exec(catalogued(QStringLiteral("DELETE FROM %1.QADBKFLD WHERE DBKLIB = ? AND DBKFIL = ?")), key, error)
           && exec(catalogued(QStringLiteral("DELETE FROM %1.QADBFDEP WHERE DBFLDP = ? AND DBFFDP = ?")), key, error)
           && (!gone || exec(catalogued(QStringLiteral("DELETE FROM %1.QADBFDEP WHERE DBFLIB = ? AND DBFFIL = ?")), key, error));
}

bool LibraryCatalogue::add(const Object &object, const Known *previous, SqlError *error)
{
    QString shortName;
    if (previous)
        shortName = previous->shortName;
    else if (!newShortName(object.hostName(), &shortName, error))
        return false;
    m_shortNames.insert(object.hostName(), shortName);
    const QString attribute = previous ? previous->attribute : attributeOf(object.type);
    const bool isView = object.type == QLatin1String("view");
    // The values fill QADBXREF in column order: short name, library, long name, owner, text and
    // attribute. Then come the fixed D and Y, the SQL kind, uniqueness, the time of writing, an
    // empty DBXREM, the view's select (empty for other objects) and the SQLite definition in
    // HSDDL.
    if (!exec(catalogued(QStringLiteral("INSERT INTO %1.QADBXREF VALUES (?, ?, ?, ?, ?, ?, 'D', 'Y', ?, ?, ?, '', ?, ?)")),
              {shortName, m_library, object.hostName(), owner, previous ? previous->text : QString(), attribute,
               sqlKindOf(attribute), object.type == QLatin1String("index") ? uniquenessOf(object.sql) : QStringLiteral("D"),
               timestampNow(),
               isView ? viewText(object.sql) : QString(), object.sql},
              error))
        return false;
    if (isView)
        return addViewFields(shortName, object.name, error);
    if (object.type == QLatin1String("table"))
        return addTableFields(shortName, object.name, error) && addTableKeys(shortName, object.name, error);
    // An index lists its table's fields and its own key fields, and it records its table as base.
    return addTableFields(shortName, object.table, error) && addIndexKeys(shortName, object.name, object.table, error)
           && addDependency(shortNameOf(object.table.toUpper()), shortName, error);
}

// Names of more than ten characters get a system name: five characters and a number.
bool LibraryCatalogue::newShortName(const QString &name, QString *shortName, SqlError *error)
{
    if (name.size() <= shortNameLength) {
        *shortName = name;
        return true;
    }
    // The first unused number wins. CUSTOMERORDERS becomes CUSTO00001, or CUSTO00002 when the
    // first is already taken in this library. After 99999 tries the call fails.
    for (int number = 1; number < 100000; ++number) {
        *shortName = name.left(5) + QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
        ResultTable rows;
        if (!m_db.run(catalogued(QStringLiteral("SELECT 1 FROM %1.QADBXREF WHERE DBXLIB = ? AND DBXFIL = ?")),
                      {m_library, *shortName}, &rows, error))
            return false;
        if (rows.rows.isEmpty())
            return true;
    }
    error->text = QStringLiteral("no system name is left for %1").arg(name);
    return false;
}

QString LibraryCatalogue::shortNameOf(const QString &name)
{
    // Cached names are used first; this also covers names assigned earlier in the same
    // synchronisation.
    if (const auto seen = m_shortNames.constFind(name); seen != m_shortNames.cend())
        return *seen;
    ResultTable rows;
    SqlError ignored;
    // A failed lookup is ignored. A name the catalogue does not know falls back to its first ten
    // characters, and that guess is cached too.
    m_db.run(catalogued(QStringLiteral("SELECT DBXFIL FROM %1.QADBXREF WHERE DBXLIB = ? AND DBXLFI = ?")),
             {m_library, name}, &rows, &ignored);
    const QString shortName = rows.rows.isEmpty() ? name.left(shortNameLength) : rows.rows.first().first().toString();
    m_shortNames.insert(name, shortName);
    return shortName;
}

bool LibraryCatalogue::addTableFields(const QString &file, const QString &table, SqlError *error)
{
    ResultTable rows;
    if (!m_db.run(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?, ?) "
                                 "ORDER BY cid"),
                  {table, m_schema}, &rows, error))
        return false;
    QList<Field> fields;
    for (const QVariantList &row : rows.rows)
        fields << Field{row.at(0).toString(), row.at(1).toString(), row.at(2).toInt() == 0 && row.at(4).toInt() == 0,
                        row.at(3), QString()};
    return addFields(file, fields, error);
}

bool LibraryCatalogue::addViewFields(const QString &file, const QString &view, SqlError *error)
{
    QList<Field> fields;
    QStringList bases;
    // Fields are written before the dependencies. The loop stops at the first failure, which
    // leaves the transaction to the caller's rollback.
    if (!readViewFields(view, &fields, &bases, error) || !addFields(file, fields, error))
        return false;
    for (const QString &base : bases) {
        // A view that reads itself is not made its own base.
        if (base != view.toUpper() && !addDependency(shortNameOf(base), file, error))
            return false;
    }
    return true;
}

// The view's columns as a select over it shows them, and the tables it reads. The
// catalogue's connection is never confined: collecting the reads displaces only the
// connection's own authorizer, which is put back at once.
bool LibraryCatalogue::readViewFields(const QString &view, QList<Field> *fields, QStringList *bases, SqlError *error)
{
    sqlite3 *db = m_db.handle();
    ReadTables reads{m_schema, {}};
    // The authorizer must be in place during prepare, because that is when SQLite reports the
    // tables the view reads.
    sqlite3_set_authorizer(db, &ReadTables::collect, &reads);
    sqlite3_stmt *raw = nullptr;
    const QByteArray sql = QStringLiteral("SELECT * FROM %1").arg(qualified(view)).toUtf8();
    const int code = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &raw, nullptr);
    // The authorizer is restored before the prepare result is checked, so the connection's own
    // authorizer comes back on the error path too.
    m_db.restoreAuthorizer();
    const std::unique_ptr<sqlite3_stmt, StatementCloser> statement(raw);
    if (code != SQLITE_OK) {
        *error = {code, text(sqlite3_errmsg(db))};
        return false;
    }
    for (int i = 0; i < sqlite3_column_count(raw); ++i) {
        // An expression column has no declared type. It arrives as an empty type and is described
        // as CLOB.
        Field field{text(sqlite3_column_name(raw, i)), text(sqlite3_column_decltype(raw, i))};
        const char *origin = sqlite3_column_origin_name(raw, i);
        int notNull = 0;
        int primaryKey = 0;
        // Only a column that comes straight from a table has an origin. It takes its nullability
        // from that column and its internal name from the table's field. An expression column
        // stays nullable and uses its own short name.
        if (origin) {
            sqlite3_table_column_metadata(db, sqlite3_column_database_name(raw, i), sqlite3_column_table_name(raw, i),
                                          origin, nullptr, nullptr, &notNull, &primaryKey, nullptr);
            field.internal = fieldShortName(text(sqlite3_column_table_name(raw, i)), text(origin));
        }
        field.nullable = notNull == 0 && primaryKey == 0;
        *fields << field;
    }
    *bases = reads.tables;
    return true;
}

// A field's system name: its own up to ten characters, else as the catalogue knows it.
QString LibraryCatalogue::fieldShortName(const QString &file, const QString &field)
{
    const QString name = field.toUpper();
    if (name.size() <= shortNameLength)
        return name;
    ResultTable rows;
    SqlError ignored;
    // The lookup needs the base file's QADBIFLD rows to exist already. bringInLine adds tables
    // before views and indexes so that they do. Lookup errors are ignored, and the first ten
    // characters are used instead.
    m_db.run(catalogued(QStringLiteral("SELECT DBIFLD FROM %1.QADBIFLD WHERE DBILIB = ? AND DBIFIL = ? AND DBILFL = ?")),
             {m_library, shortNameOf(file.toUpper()), name}, &rows, &ignored);
    return rows.rows.isEmpty() ? name.left(shortNameLength) : rows.rows.first().first().toString();
}

bool LibraryCatalogue::addFields(const QString &file, const QList<Field> &fields, SqlError *error)
{
    int longNames = 0;
    for (int i = 0; i < fields.size(); ++i) {
        const Field &field = fields.at(i);
        const QString name = field.name.toUpper();
        // Long field names are numbered within this one file, in column order. The first long name
        // gives its first five characters plus 00001, the second gives its first five plus 00002,
        // and so on.
        const QString shortName = name.size() <= shortNameLength
                                      ? name
                                      : name.left(5) + QStringLiteral("%1").arg(++longNames, 5, 10, QLatin1Char('0'));
        const CatalogueFieldType type = CatalogueFieldType::fromDeclared(field.declaredType);
        const bool hasDefault = field.defaultValue.isValid();
        // The internal name falls back to the field's short name. The heading gets the long name,
        // and the text and remarks are empty.
        if (!exec(catalogued(QStringLiteral("INSERT INTO %1.QADBIFLD VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                 "'', ?, '', ?, ?)")),
                  {file, m_library, shortName, name, name, field.internal.isEmpty() ? shortName : field.internal,
                   i + 1, type.type, type.bufferLength, type.dataLength, type.digits, type.scale, type.radix,
                   type.ccsid, field.nullable ? QStringLiteral("Y") : QStringLiteral("N"), name,
                   hasDefault ? QStringLiteral("Y") : QStringLiteral("N"),
                   hasDefault ? field.defaultValue.toString() : QString()},
                  error))
            return false;
    }
    return true;
}

bool LibraryCatalogue::addTableKeys(const QString &file, const QString &table, SqlError *error)
{
    ResultTable rows;
    // Primary-key columns come in key order and are always ascending.
    if (!m_db.run(QStringLiteral("SELECT name FROM pragma_table_info(?, ?) WHERE pk > 0 ORDER BY pk"),
                  {table, m_schema}, &rows, error))
        return false;
    for (int i = 0; i < rows.rows.size(); ++i) {
        if (!addKey(file, i + 1, fieldShortName(table, rows.rows.at(i).first().toString()), u'A', error))
            return false;
    }
    return true;
}

// Expression keys have no field and are left out. The index's table comes with it:
// looking it up in the schema table would read all of that table, which has no index.
bool LibraryCatalogue::addIndexKeys(const QString &file, const QString &index, const QString &table, SqlError *error)
{
    ResultTable rows;
    // key = 1 keeps only the declared key columns. A null name marks an expression key, which is
    // dropped.
    if (!m_db.run(QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?, ?) "
                                 "WHERE key = 1 AND name IS NOT NULL ORDER BY seqno"),
                  {index, m_schema}, &rows, error))
        return false;
    for (int i = 0; i < rows.rows.size(); ++i) {
        const QVariantList &row = rows.rows.at(i);
        // A descending column in the index becomes order D.
        const QChar order = row.at(1).toInt() ? u'D' : u'A';
        if (!addKey(file, i + 1, fieldShortName(table, row.at(0).toString()), order, error))
            return false;
    }
    return true;
}

// A file's record format is named after the file.
bool LibraryCatalogue::addKey(const QString &file, int position, const QString &field, QChar order, SqlError *error)
{
    // The format name equals the file name, and DBKATR is left empty.
    return exec(catalogued(QStringLiteral("INSERT INTO %1.QADBKFLD VALUES (?, ?, ?, ?, ?, ?, '')")),
                {file, m_library, file, field, position, QString(order)}, error);
}

bool LibraryCatalogue::addDependency(const QString &base, const QString &dependent, SqlError *error)
{
    // Base and dependent are in the same library. The dependent's short name fills both DBFFDP and
    // DBFRDP.
    return exec(catalogued(QStringLiteral("INSERT INTO %1.QADBFDEP VALUES (?, ?, ?, ?, ?)")),
                {base, m_library, dependent, m_library, dependent}, error);
}

bool LibraryCatalogue::describe(const QString &file, const CatalogueFiles::Description &description,
                                SqlError *error)
{
    QHash<QString, Known> known;
    // The whole library is read so that the file is found by its long name, uppercased.
    if (!readKnown(&known, error))
        return false;
    const auto found = known.constFind(file.toUpper());
    if (found == known.constEnd()) {
        error->text = QStringLiteral("%1 is not a file of %2").arg(file, m_library);
        return false;
    }
    const QString shortName = found->shortName;
    // An attribute other than TB, VW or IX sets the SQL kind to N.
    if (!exec(catalogued(QStringLiteral("UPDATE %1.QADBXREF SET DBXATR = ?, DBXSQL = ?, DBXTXT = ? WHERE DBXLIB = ? AND DBXFIL = ?")),
              {description.attribute, sqlKindOf(description.attribute), description.text, m_library, shortName}, error))
        return false;
    // Without keys, the file keeps the key fields it already has. When keys are given, they
    // replace all the old ones.
    if (description.keys.isEmpty())
        return true;
    if (!exec(catalogued(QStringLiteral("DELETE FROM %1.QADBKFLD WHERE DBKLIB = ? AND DBKFIL = ?")), {m_library, shortName},
              error))
        return false;
    for (int i = 0; i < description.keys.size(); ++i) {
        const CatalogueFiles::Key &key = description.keys.at(i);
        // Key fields are given by long name and stored under the field's short name. Positions
        // count from 1 in the order given.
        if (!addKey(shortName, i + 1, fieldShortName(file, key.field), key.order, error))
            return false;
    }
    return true;
}
