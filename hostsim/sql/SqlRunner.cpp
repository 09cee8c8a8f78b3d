#include "hostsim/sql/SqlRunner.h"

#include "hostsim/analysis/AnalysisProcedures.h"
#include "hostsim/catalogue/CatalogueFiles.h"
#include "hostsim/catalogue/NullIndicators.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/usage/StatementObserver.h"

#include <sqlite3.h>

#include <memory>

namespace {

HostMessage notOpen()
{
    return {QStringLiteral("SQL0901"), QStringLiteral("SQL system error. The job's database is not available.")};
}

// QCMDEXC('text', length): the command text with its doubled quotes undone.
QString commandText(const QString &argument)
{
    QString text = argument.trimmed();
    if (text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\''))
        text = text.mid(1, text.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return text;
}

// The sink reading at most `rowLimit` rows (all when 0 or below).
RowSink limited(const RowSink &sink, int rowLimit)
{
    if (rowLimit <= 0 || !sink.row)
        return sink;
    auto seen = std::make_shared<int>(0);
    const auto more = [rowLimit, seen] { return ++*seen < rowLimit; };
    RowSink counted{sink.columns, [row = sink.row, more](const QVariantList &values) { return row(values) && more(); }};
    if (sink.inPlace)
        counted.inPlace = [inPlace = sink.inPlace, more](const SqlRow &row) { return inPlace(row) && more(); };
    return counted;
}

} // namespace

SqlRunner::SqlRunner(HostContext &context)
    : m_context(context)
{
}

SqlRunner::~SqlRunner()
{
    close();
}

void SqlRunner::close()
{
    if (m_open && m_connection.inTransaction())
        m_connection.execute(QStringLiteral("ROLLBACK"));
    m_connection.close();
    updateCatalogue();
    m_open = false;
}

bool SqlRunner::open(HostMessage *error)
{
    SqlError failure;
    if (!m_context.storage().openSession(&m_connection, QString(), &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    m_libraries = m_context.storage().libraries();
    sqlite3_progress_handler(m_connection.handle(), 10000, &SqlRunner::checkProgress, this);
    m_adapter = std::make_unique<SqlAdapter>(m_libraries, HostNames::generalLibrary);
    m_open = true;
    return true;
}

int SqlRunner::checkProgress(void *runner)
{
    const auto *self = static_cast<SqlRunner *>(runner);
    return self->m_cancelled || std::chrono::steady_clock::now() > self->m_deadline ? 1 : 0;
}

bool SqlRunner::run(const QString &statement, Commit commit, int rowLimit, const RowSink &sink, HostMessage *error)
{
    if (m_observer && m_open)
        return m_observer->observe(*this, statement, sink, [&](const RowSink &observed) {
            return runStatement(statement, commit, rowLimit, observed, error);
        });
    return runStatement(statement, commit, rowLimit, sink, error);
}

bool SqlRunner::runStatement(const QString &statement, Commit commit, int rowLimit, const RowSink &sink,
                             HostMessage *error)
{
    m_context.recordStatement(statement);
    m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(TimeLimitSeconds);
    if (!m_open) {
        *error = notOpen();
        return false;
    }
    switch (SqlAdapter::kindOf(statement)) {
    case SqlAdapter::Kind::Commit:
        return endTransaction(QStringLiteral("COMMIT"), error);
    case SqlAdapter::Kind::Rollback:
        return endTransaction(QStringLiteral("ROLLBACK"), error);
    case SqlAdapter::Kind::Noop:
        return true;
    case SqlAdapter::Kind::Call:
        return runCall(statement, error);
    case SqlAdapter::Kind::Query:
        return runAdapted(statement, Commit::EachStatement, NullIndicators::around(limited(sink, rowLimit)), error);
    case SqlAdapter::Kind::Change:
        break;
    }
    if (!runAdapted(statement, commit, sink, error))
        return false;
    m_catalogueStale = m_catalogueStale || CatalogueFiles::changesFiles(statement);
    updateCatalogue();
    return true;
}

// The catalogue describes what is committed: a definition inside a transaction shows
// once the transaction ends. A catalogue that cannot be written now catches up with
// the next definition.
void SqlRunner::updateCatalogue()
{
    if (!m_catalogueStale || (m_connection.handle() && m_connection.inTransaction()))
        return;
    m_catalogueStale = false;
    CatalogueFiles(m_context.storage()).refresh();
}

bool SqlRunner::runAdapted(const QString &statement, Commit commit, const RowSink &sink, HostMessage *error)
{
    SqlError failure;
    if (commit == Commit::InTransaction && !m_connection.inTransaction()
        && !m_connection.execute(QStringLiteral("BEGIN"), &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    if (!m_connection.run(m_adapter->toSqlite(statement), {}, sink, &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    return true;
}

bool SqlRunner::endTransaction(const QString &verb, HostMessage *error)
{
    SqlError failure;
    if (m_connection.inTransaction() && !m_connection.execute(verb, &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    updateCatalogue();
    return true;
}

bool SqlRunner::runCall(const QString &statement, HostMessage *error)
{
    QString routine;
    QStringList arguments;
    if (!SqlAdapter::parseCall(statement, &routine, &arguments)) {
        *error = {QStringLiteral("SQL0104"), QStringLiteral("Token CALL was not valid.")};
        return false;
    }
    if (routine == QLatin1String("QCMDEXC") && !arguments.isEmpty() && m_commandHook)
        return m_commandHook(commandText(arguments.first()), error);
    if (AnalysisProcedures::handles(routine))
        return AnalysisProcedures::run(*this, arguments, error);
    *error = {QStringLiteral("SQL0440"),
              QStringLiteral("Routine %1 in *LIBL not found with specified parameters.").arg(routine)};
    return false;
}
