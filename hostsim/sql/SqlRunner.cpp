#include "hostsim/sql/SqlRunner.h"

#include "hostsim/jobs/Job.h"
#include "hostsim/jobs/JobWait.h"
#include "hostsim/sql/OwnRowsTable.h"
#include "hostsim/sql/SqlHost.h"
#include "hostsim/sql/ProcedureRegistry.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/StatementObserver.h"

// The preupdate hook is built into the system's SQLite; its header declares it only when asked.
#define SQLITE_ENABLE_PREUPDATE_HOOK
#include <sqlite3.h>

#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

HostMessage notOpen()
{
    return {QStringLiteral("SQL0901"), QStringLiteral("SQL system error. The job's database is not available.")};
}

// The new name of ALTER TABLE ... RENAME TO name; empty for any other statement.
QString renamedTo(const QString &statement)
{
    static const QRegularExpression rename(QStringLiteral("^\\s*ALTER\\s+TABLE\\s+\\S+\\s+RENAME\\s+TO\\s+\"?([A-Z0-9_$#@]+)\"?\\s*;?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return rename.match(statement).captured(1).toUpper();
}

// QCMDEXC('text', length): the command text with its doubled quotes undone.
QString commandText(const QString &argument)
{
    const QString text = argument.trimmed();
    return SqlQuoting::literalText(text).value_or(text);
}

// The sink reading at most `rowLimit` rows (all when 0 or below), counting in `rows`
// the rows it passed on.
RowSink counted(const RowSink &sink, int rowLimit, qint64 *rows)
{
    if (!sink.row)
        return sink;
    const auto more = [rowLimit, rows] { return ++*rows < rowLimit || rowLimit <= 0; };
    RowSink counting = sink;
    counting.row = [row = sink.row, more](const QVariantList &values) { return row(values) && more(); };
    if (sink.inPlace)
        counting.inPlace = [inPlace = sink.inPlace, more](const SqlRow &row) { return inPlace(row) && more(); };
    return counting;
}

} // namespace

SqlRunner::SqlRunner(SqlHost &host, Job &job)
    : m_context(host)
    , m_job(job)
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
    settleOwnership(false);
    m_connection.close();
    tellDefinitions();
    m_open = false;
}

void SqlRunner::setUser(const QString &user)
{
    if (user == m_user)
        return;
    m_user = user;
    auto access = m_context.accessFor(m_user);
    if (m_open)
        m_connection.confine(access.get());
    m_access = std::move(access);
}

bool SqlRunner::open(HostMessage *error)
{
    SqlError failure;
    const Job::Status status = m_job.status();
    m_user = status.currentUser.isEmpty() ? status.user : status.currentUser;
    m_access = m_context.accessFor(m_user);
    if (!m_context.openJobConnection(&m_connection, m_access.get(), &failure)) {
        // Half open is not open: the next statement tries again from the start.
        m_connection.close();
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    m_libraryGeneration = m_context.libraryGeneration();
    m_libraries = m_context.libraries();
    m_connection.setInterruption([this] { return interrupted(); });
    // A record wait, as a host's: up to the job's default wait time, as it stands then.
    m_connection.setTurnWait([this](std::unique_lock<std::mutex> &lock, std::condition_variable &changed,
                                    const std::function<bool()> &ready) {
        JobWait wait(&m_job, [this] { return !m_cancelled && stillWanted(); }, QStringLiteral("LCKW"),
                     *JobWait::seconds({}, m_job.status().defaultWait, m_context.longestWaitSeconds()));
        return wait.wait(lock, changed, ready) == JobWait::Outcome::Ready;
    });
    sqlite3_preupdate_hook(m_connection.handle(), &SqlRunner::rowChanging, this);
    m_adapter = std::make_unique<SqlAdapter>(m_libraries, m_context.currentLibrary());
    const OwnRowsTable::Reader reader{[this] { return m_user; }, [this](const RecordTable &record) {
                                          return m_access->allows(ObjectOperation::Read, record.library, record.table);
                                      }};
    if (!OwnRowsTable::install(m_connection, m_context.recordTables(), reader, &failure))
        m_job.log().add({QStringLiteral("CPF9898"),
                         QStringLiteral("The job reads none of its own records: %1").arg(failure.text)});
    m_open = true;
    return true;
}

// Inside a transaction SQLite attaches nothing: the library waits for its end.
void SqlRunner::attachNewLibraries()
{
    const int generation = m_context.libraryGeneration();
    if (!m_open || generation == m_libraryGeneration || m_connection.inTransaction())
        return;
    const SqliteConnection::Trusted trusted(m_connection);
    for (const QString &library : m_context.libraries()) {
        SqlError failure;
        if (!m_libraries.contains(library) && m_connection.attach(m_context.libraryPath(library), library, &failure))
            m_libraries << library;
    }
    m_adapter->setLibraries(m_libraries, m_context.currentLibrary());
    m_libraryGeneration = generation;
}

// A statement naming a library that waits to be attached is refused, saying why.
bool SqlRunner::refuseWaitingLibrary(const QString &statement, HostMessage *error) const
{
    if (m_context.libraryGeneration() == m_libraryGeneration)
        return false;
    QStringList waiting = m_context.libraries();
    for (const QString &attached : m_libraries)
        waiting.removeAll(attached);
    const QString library = SqlAdapter::qualifierAmong(statement, waiting);
    if (library.isEmpty())
        return false;
    *error = {QStringLiteral("SQL0084"),
              QStringLiteral("Library %1 was created after this job's transaction began: it can be used once the "
                             "transaction ends with COMMIT or ROLLBACK.")
                  .arg(library)};
    return true;
}

// The job was ended, or its client has gone (asked at most five times a second).
bool SqlRunner::interrupted()
{
    const auto now = std::chrono::steady_clock::now();
    if (m_cancelled)
        return true;
    if (!m_stillWanted || now < m_nextWantedCheck)
        return false;
    m_nextWantedCheck = now + std::chrono::milliseconds(200);
    return !m_stillWanted();
}

bool SqlRunner::run(const QString &statement, Commit commit, int rowLimit, const RowSink &sink, HostMessage *error)
{
    return runObserved(0, statement, commit, rowLimit, sink, error);
}

bool SqlRunner::runObserved(size_t observer, const QString &statement, Commit commit, int rowLimit,
                            const RowSink &sink, HostMessage *error)
{
    if (observer < m_observers.size() && m_open)
        return m_observers[observer]->observe(*this, statement, sink, [&](const RowSink &observed) {
            return runObserved(observer + 1, statement, commit, rowLimit, observed, error);
        });
    return runStatement(statement, commit, rowLimit, sink, error);
}

bool SqlRunner::runStatement(const QString &statement, Commit commit, int rowLimit, const RowSink &sink,
                             HostMessage *error)
{
    m_job.statementStarted(statement);
    qint64 rows = 0;
    const bool done = runCounted(statement, commit, rowLimit, sink, &rows, error);
    m_job.statementEnded(rows);
    return done;
}

bool SqlRunner::runCounted(const QString &statement, Commit commit, int rowLimit, const RowSink &sink, qint64 *rows,
                           HostMessage *error)
{
    m_context.recordStatement(statement);
    // A job whose database could not be opened (no room on the disk) opens it once it can.
    if (!m_open && !open(error)) {
        *error = notOpen();
        return false;
    }
    attachNewLibraries();
    if (refuseWaitingLibrary(statement, error))
        return false;
    // What the simulator's own work changed on the connection since the last statement
    // (a command's) is changed: the statement's own rows are told apart from it.
    noteRows(SqliteConnection::Outcome::Ran);
    switch (SqlAdapter::kindOf(statement)) {
    case SqlAdapter::Kind::Commit:
        return endTransaction(QStringLiteral("COMMIT"), error);
    case SqlAdapter::Kind::Rollback:
        return endTransaction(QStringLiteral("ROLLBACK"), error);
    case SqlAdapter::Kind::Noop:
        return true;
    case SqlAdapter::Kind::Call: {
        // A procedure or command is not one unit: what it changed before a failure counts.
        const bool called = runCall(statement, error);
        noteRows(SqliteConnection::Outcome::Ran);
        return called;
    }
    case SqlAdapter::Kind::Query: {
        // A query may write too (WITH ... UPDATE): SQLite's compilation tells, not its first word.
        const auto outcome =
            runAdapted(statement, commit, m_context.withNullIndicators(counted(sink, rowLimit, rows)), error);
        noteRows(outcome);
        tellPrivileges();
        return outcome == SqliteConnection::Outcome::Ran;
    }
    case SqlAdapter::Kind::Change:
        break;
    }
    const auto outcome = runAdapted(statement, commit, sink, error);
    const bool ran = outcome == SqliteConnection::Outcome::Ran;
    noteDefinitions(statement, ran);
    noteRows(outcome);
    if (!ran)
        return false;
    *rows = sqlite3_changes64(m_connection.handle());
    m_privilegesPending = m_privilegesPending || statement.contains(QLatin1String("YKPRIVUSR"), Qt::CaseInsensitive);
    tellPrivileges();
    if (SqlAdapter::definesObjects(statement)) {
        m_definitionsPending = true;
        ++m_definitionsRun;
    }
    tellDefinitions();
    noteTempObjects();
    return true;
}

// The job's query time limit, when it set one in seconds; the simulator's own bound
// otherwise (and above it).
int SqlRunner::timeLimitSeconds() const
{
    bool number = false;
    const int limit = m_job.attributes().queryTimeLimit.toInt(&number);
    return number && limit >= 0 ? qMin(limit, int(TimeLimitSeconds)) : TimeLimitSeconds;
}

// Only the job's own connection sees its QTEMP: it tells the job what is there after
// each change, for those who list the job's objects.
void SqlRunner::noteTempObjects()
{
    static const QString objects =
        QStringLiteral("SELECT name, CASE type WHEN 'table' THEN 'PF' WHEN 'index' THEN 'LF' ELSE 'VIEW' END FROM "
                       "temp.sqlite_master WHERE type IN ('table', 'index', 'view') AND name NOT LIKE 'sqlite!_%' "
                       "ESCAPE '!' AND %1 ORDER BY name")
            .arg(OwnRowsTable::tempObjectsFilter());
    const SqliteConnection::Trusted trusted(m_connection);
    ResultTable found;
    ResultTable pages;
    SqlError failure;
    if (!m_connection.run(objects, {}, &found, &failure)
        || !m_connection.run(QStringLiteral("SELECT page_count * page_size FROM pragma_page_count('temp'), "
                                            "pragma_page_size('temp')"),
                             {}, &pages, &failure))
        return;
    QList<Job::TempObject> list;
    for (const QVariantList &row : found.rows)
        list.append({row.value(0).toString().toUpper(), row.value(1).toString()});
    m_job.setTempObjects(list, pages.rows.value(0).value(0).toLongLong());
}

// The authority reads the product privileges again once a change to them is committed.
void SqlRunner::tellPrivileges()
{
    if (!m_privilegesPending || m_connection.inTransaction())
        return;
    m_privilegesPending = false;
    m_context.privilegesChanged();
}

// Definition observers see what is committed: a definition inside a transaction is
// told once the transaction ends.
void SqlRunner::tellDefinitions()
{
    if (!m_definitionsPending || (m_connection.handle() && m_connection.inTransaction()))
        return;
    m_definitionsPending = false;
    m_context.definitionsChanged({std::exchange(m_defined, {}), m_connection.handle() ? &m_connection : nullptr});
}

// A statement that fails changes nothing; one whose failure took the job's open
// transaction with it (a ROLLBACK conflict clause, an interruption, a full disk) leaves
// nothing of the transaction, and the job is told so.
SqliteConnection::Outcome SqlRunner::runAdapted(const QString &statement, Commit commit, const RowSink &sink,
                                                HostMessage *error)
{
    if (const QString refusal = SqlAdapter::unsupported(statement); !refusal.isEmpty()) {
        *error = {QStringLiteral("SQL0084"), refusal};
        return SqliteConnection::Outcome::Undone;
    }
    // The job's own statement under the job's limit; the simulator's, on the same
    // connection, under the connection's.
    m_connection.setTimeLimit(std::chrono::seconds(timeLimitSeconds()));
    const auto limitEnds = qScopeGuard([this] { m_connection.setTimeLimit(SqliteConnection::TimeLimit); });
    SqlError failure;
    const auto outcome = m_connection.runAtomic(m_adapter->toSqlite(statement), sink,
                                                commit == Commit::InTransaction, &failure);
    if (outcome == SqliteConnection::Outcome::Ran) {
        m_adapter->keepAliasChange(m_connection.inTransaction());
        return outcome;
    }
    *error = failureOf(statement, failure);
    if (outcome == SqliteConnection::Outcome::TransactionUndone) {
        settleOwnership(false);
        m_job.log().add({QStringLiteral("CPF9898"),
                         QStringLiteral("The job's transaction was rolled back: the statement that failed (%1) took "
                                        "its changes back with it.")
                             .arg(error->id)});
    }
    return outcome;
}

// What the statement just compiled made or dropped waits for its transaction: a
// statement that failed changed nothing.
bool SqlRunner::noteDefinitions(const QString &statement, bool ran)
{
    QList<SqlAuthorizer::Object> created;
    QList<SqlAuthorizer::Object> dropped;
    QList<SqlAuthorizer::Object> altered;
    m_connection.takeDefinitions(&created, &dropped, &altered);
    const bool defined = !created.isEmpty() || !dropped.isEmpty() || !altered.isEmpty();
    const auto same = [](const SqlAuthorizer::Object &a, const SqlAuthorizer::Object &b) {
        return a.library == b.library && a.object == b.object;
    };
    for (const SqlAuthorizer::Object &object : std::as_const(dropped)) {
        if (ran && m_created.removeIf([&](const SqlAuthorizer::Object &made) { return same(made, object); }) == 0)
            m_dropped << object;
    }
    // A renamed table keeps its owner and grants; one made in the transaction is made
    // under its new name.
    const QString newName = ran ? renamedTo(statement) : QString();
    for (const SqlAuthorizer::Object &object : std::as_const(altered)) {
        if (newName.isEmpty())
            break;
        const auto made = std::find_if(m_created.begin(), m_created.end(),
                                       [&](const SqlAuthorizer::Object &each) { return same(each, object); });
        if (made != m_created.end())
            made->object = newName;
        else
            m_renamed.append({object, newName});
    }
    if (ran) {
        m_created += created;
        m_defined += created + dropped + altered;
        for (const SqlAuthorizer::Object &object : std::as_const(altered)) {
            if (!newName.isEmpty())
                m_defined.append({object.library, newName});
        }
    }
    if (!m_connection.inTransaction())
        settleOwnership(true);
    return defined;
}

void SqlRunner::commandDefined(bool ran)
{
    if (!m_open || !noteDefinitions(QString(), ran) || !ran)
        return;
    m_definitionsPending = true;
    ++m_definitionsRun;
    tellDefinitions();
    noteTempObjects();
}

// Once committed, the job's user owns what it made, and what it dropped has no owner
// or grants left; a rollback leaves both, and the job's aliases, as they were.
void SqlRunner::settleOwnership(bool committed)
{
    if (m_adapter)
        m_adapter->endTransaction(committed);
    if (committed) {
        for (const SqlAuthorizer::Object &object : std::as_const(m_dropped))
            m_context.objectDropped(object.library, object.object);
        for (const auto &[object, newName] : std::as_const(m_renamed))
            m_context.objectRenamed(object.library, object.object, newName);
        for (const SqlAuthorizer::Object &object : std::as_const(m_created))
            m_context.objectCreated(m_user, object.library, object.object);
    }
    m_created.clear();
    m_dropped.clear();
    m_renamed.clear();
    if (committed) {
        for (auto table = m_changedRows.cbegin(); table != m_changedRows.cend(); ++table)
            m_context.rowsChanged(m_user, table.key().first, table.key().second, table.value());
    }
    m_changedRows.clear();
}

// The rows a statement that failed changed are as they were, unless taking them back
// failed: then they count as changed.
void SqlRunner::noteRows(SqliteConnection::Outcome outcome)
{
    if (outcome == SqliteConnection::Outcome::Ran || outcome == SqliteConnection::Outcome::Uncertain) {
        for (auto table = m_statementRows.cbegin(); table != m_statementRows.cend(); ++table)
            m_changedRows[table.key()].insert(table.value());
    }
    m_statementRows.clear();
    if (!m_connection.inTransaction() && !m_changedRows.isEmpty())
        settleOwnership(true);
}

void SqlRunner::rowChanging(void *runner, sqlite3 *, int operation, const char *library, const char *table,
                            qint64 before, qint64 after)
{
    auto *self = static_cast<SqlRunner *>(runner);
    const std::pair<QString, QString> key{QString::fromUtf8(library).toUpper(), QString::fromUtf8(table).toUpper()};
    // Whatever statement wrote them (one that starts as a query too), the privileges are
    // read again once its transaction ends.
    if (key.second == QLatin1String("YKPRIVUSR"))
        self->m_privilegesPending = true;
    if (!self->m_context.keepsRowWriters(key.first, key.second))
        return;
    QHash<qint64, bool> &rows = self->m_statementRows[key];
    if (operation != SQLITE_INSERT)
        rows.insert(before, false);
    if (operation != SQLITE_DELETE)
        rows.insert(after, true);
}

// A statement on a library set aside as damaged is told so, with the file to mend.
HostMessage SqlRunner::failureOf(const QString &statement, const SqlError &failure) const
{
    const QString damage = m_context.damageNamedIn(statement);
    if (damage.isEmpty())
        return SqlMessages::fromSqlite(failure);
    return {QStringLiteral("SQL0901"), QStringLiteral("SQL system error. %1").arg(damage)};
}

bool SqlRunner::endTransaction(const QString &verb, HostMessage *error)
{
    // Rows a rule of their table refuses are not committed: the transaction ends as a
    // rollback, with the rule's message.
    if (verb == QLatin1String("COMMIT")) {
        if (const std::optional<HostMessage> refused = refusedRows()) {
            HostMessage ignored;
            endTransaction(QStringLiteral("ROLLBACK"), &ignored);
            *error = *refused;
            return false;
        }
    }
    SqlError failure;
    if (m_connection.inTransaction() && !m_connection.execute(verb, &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    settleOwnership(verb == QLatin1String("COMMIT"));
    tellPrivileges();
    tellDefinitions();
    return true;
}

std::optional<HostMessage> SqlRunner::refusedRows()
{
    if (!m_connection.inTransaction())
        return std::nullopt;
    for (auto table = m_changedRows.cbegin(); table != m_changedRows.cend(); ++table) {
        QList<qint64> written;
        for (auto row = table.value().cbegin(); row != table.value().cend(); ++row) {
            if (row.value())
                written << row.key();
        }
        if (written.isEmpty())
            continue;
        if (auto refused = m_context.refusedRows(m_connection, m_user, table.key().first, table.key().second, written))
            return refused;
    }
    return std::nullopt;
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
    if (const auto procedure = m_context.procedures().find(routine))
        return procedure(*this, arguments, error);
    *error = {QStringLiteral("SQL0440"),
              QStringLiteral("Routine %1 in *LIBL not found with specified parameters.").arg(routine)};
    return false;
}
