#include "hostsim/analysis/AnalysisProcedures.h"

#include "hostsim/sql/DefinitionObserver.h"
#include "hostsim/sql/ObjectAccess.h"
#include "hostsim/sql/SqlHost.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqlRunner.h"
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/storage/HostNames.h"

#include <QRegularExpression>

#include <memory>
#include <optional>

namespace {

// 'text' as the text; NULL as empty.
QString argumentText(const QString &argument)
{
    const QString text = argument.trimmed();
    if (const auto literal = SqlQuoting::literalText(text))
        return *literal;
    return text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? QString() : text;
}

HostMessage parameterError(const QString &text)
{
    return {QStringLiteral("SQL0171"), text};
}

bool isGeneratedName(const QString &name)
{
    static const QRegularExpression generated(QStringLiteral("^V[0-9]{1,9}$"));
    return generated.match(name).hasMatch();
}

struct Object
{
    QString kind; // VIEW, TABLE or INDEX
    QString name;
};

class Dropper
{
public:
    explicit Dropper(SqliteConnection &db) : m_db(db) {}

    // The kind SQLite gives the object ("table", "view", "index"), empty when absent.
    QString kindOf(const QString &name)
    {
        ResultTable result;
        const bool found = m_db.run(QStringLiteral("SELECT type FROM %1.sqlite_master WHERE upper(name) = ?")
                                        .arg(SqlQuoting::identifier(HostNames::dataLibrary)),
                                    {name}, &result, &m_failure)
                           && !result.rows.isEmpty();
        return found ? result.rows.first().first().toString().toUpper() : QString();
    }

    // The views of the data library whose definition names `name`.
    QStringList viewsOver(const QString &name)
    {
        ResultTable result;
        QStringList views;
        if (!m_db.run(QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'view'")
                          .arg(SqlQuoting::identifier(HostNames::dataLibrary)),
                      {}, &result, &m_failure))
            return views;
        const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(name), QRegularExpression::CaseInsensitiveOption);
        for (const QVariantList &row : std::as_const(result.rows)) {
            // A view's own text names it too.
            if (row.at(0).toString().compare(name, Qt::CaseInsensitive) != 0 && row.at(1).toString().contains(word))
                views << row.at(0).toString();
        }
        return views;
    }

    // What dropping the object drops, in the order it goes: with cascade, the views
    // built on it (and on them) first.
    QList<Object> plan(const QString &kind, const QString &name, bool cascade)
    {
        QList<Object> objects;
        if (cascade) {
            for (const QString &view : viewsOver(name))
                objects += plan(QStringLiteral("VIEW"), view.toUpper(), true);
        }
        objects.append({kind, name});
        return objects;
    }

    bool drop(const Object &object)
    {
        return m_db.execute(QStringLiteral("DROP %1 IF EXISTS %2")
                                .arg(object.kind, SqlQuoting::qualified(HostNames::dataLibrary, object.name)),
                            &m_failure);
    }

    SqlError failure() const { return m_failure; }

private:
    SqliteConnection &m_db;
    SqlError m_failure;
};

// A generated object is its maker's as any other: all or nothing, every object that
// would go must be the caller's to drop.
std::optional<HostMessage> refusal(SqlRunner &runner, const QList<Object> &objects)
{
    const std::unique_ptr<ObjectAccess> access = runner.context().accessFor(runner.user());
    for (const Object &object : objects) {
        if (!access->allows(ObjectOperation::Drop, HostNames::dataLibrary, object.name))
            return HostMessage{QStringLiteral("SQL0551"), QStringLiteral("Not authorized to object %1 in %2 type *FILE.")
                                                              .arg(object.name, HostNames::dataLibrary)};
    }
    return std::nullopt;
}

// What went has no owner left, and the catalogue files stop describing it, as after a
// DROP statement: once it is committed (a rollback would bring it back), on the job's
// connection, whose schema is then current.
void settle(SqlRunner &runner, DefinedObjects *dropped)
{
    if (dropped->objects.isEmpty() || runner.connection().inTransaction())
        return;
    for (const SqlAuthorizer::Object &object : std::as_const(dropped->objects))
        runner.context().objectDropped(object.library, object.object);
    dropped->connection = &runner.connection();
    runner.context().definitionsChanged(*dropped);
}

} // namespace

bool AnalysisProcedures::run(SqlRunner &runner, const QStringList &arguments, HostMessage *error)
{
    if (arguments.size() != 3) {
        *error = {QStringLiteral("SQL0440"),
                  QStringLiteral("Routine DROPZELOBJECTIFEXISTS in *LIBL not found with specified parameters.")};
        return false;
    }
    const QString name = argumentText(arguments.at(0)).trimmed().toUpper();
    const QString type = argumentText(arguments.at(1)).trimmed().toUpper();
    const QString option = argumentText(arguments.at(2)).trimmed().toUpper();
    if (!isGeneratedName(name)) {
        *error = parameterError(QStringLiteral("Object %1 is not an object the analysis generated.").arg(name));
        return false;
    }
    if (type != QLatin1String("VIEW") && type != QLatin1String("TABLE") && type != QLatin1String("INDEX")) {
        *error = parameterError(QStringLiteral("Object type %1 not valid.").arg(type));
        return false;
    }
    SqliteConnection &db = runner.connection();
    DefinedObjects dropped;
    bool ok = true;
    {
        SqliteConnection::Trusted trusted(db);
        Dropper dropper(db);
        if (dropper.kindOf(name) != type)
            return true;
        const QList<Object> objects = dropper.plan(type, name, option == QLatin1String("CASCADE"));
        if (const auto refused = refusal(runner, objects)) {
            *error = *refused;
            return false;
        }
        for (const Object &object : objects) {
            ok = dropper.drop(object);
            if (!ok) {
                *error = SqlMessages::fromSqlite(dropper.failure());
                break;
            }
            dropped.objects.append({HostNames::dataLibrary, object.name});
        }
    }
    settle(runner, &dropped);
    return ok;
}
