#include "hostsim/sql/SqliteConnection.h"

#include "hostsim/sql/SelectListTypes.h"
#include "hostsim/sql/SqlAuthorizer.h"
#include "hostsim/sql/SqlQuoting.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

struct StatementCloser
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementCloser>;

} // namespace

bool SqliteConnection::bind(sqlite3_stmt *statement, int index, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return sqlite3_bind_null(statement, index) == SQLITE_OK;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return sqlite3_bind_int64(statement, index, value.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(statement, index, text.constData(), int(text.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }
    }
}

namespace {

// A column SQLite declares no type for may be typed by the function that makes it.
QList<ResultColumn> describeColumns(sqlite3_stmt *statement)
{
    QList<ResultColumn> columns;
    const int count = sqlite3_column_count(statement);
    bool undeclared = false;
    for (int i = 0; i < count; ++i)
        undeclared = undeclared || !sqlite3_column_decltype(statement, i);
    QStringList functionTypes = undeclared ? SelectListTypes::of(sqlite3_sql(statement)) : QStringList();
    if (functionTypes.size() != count)
        functionTypes = QStringList(count, QString());
    for (int i = 0; i < count; ++i) {
        const char *declared = sqlite3_column_decltype(statement, i);
        columns.append({QString::fromUtf8(sqlite3_column_name(statement, i)),
                        declared ? QString::fromUtf8(declared).toUpper() : functionTypes.at(i),
                        QString::fromUtf8(sqlite3_column_table_name(statement, i)).toUpper(),
                        QString::fromUtf8(sqlite3_column_origin_name(statement, i)).toUpper()});
    }
    return columns;
}

void setError(SqlError *error, const SqlError &value)
{
    if (error)
        *error = value;
}

// SQLite's memory statistics take one mutex of the whole process on every allocation,
// which the sessions' and the usage writer's threads then contend for; nothing reads
// them. Only possible before SQLite's first use in the process.
void keepNoMemoryStatistics()
{
    static const int once = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    Q_UNUSED(once);
}

// The schema an authorizer action writes: the database of the object written,
// created or dropped; null for what only reads, and for QTEMP.
const char *writtenSchema(int action, const char *first, const char *schema)
{
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_ANALYZE:
    case SQLITE_REINDEX:
        return schema;
    case SQLITE_ALTER_TABLE:
        return first;
    default:
        return nullptr;
    }
}

// Waits up to `milliseconds`, seeing within a short slice whether it may go on.
LibraryWriteQueue::Wait waitingUpTo(int milliseconds)
{
    return [milliseconds](std::unique_lock<std::mutex> &lock, std::condition_variable &changed,
                          const std::function<bool()> &ready) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!ready()) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline)
                return false;
            changed.wait_for(lock, std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(50),
                                                                                  deadline - now));
        }
        return true;
    };
}

bool holds(const SqliteConnection::Writes &writes, const QString &file)
{
    return std::any_of(writes.cbegin(), writes.cend(), [&](const SqliteConnection::Written &each) { return each.file == file; });
}

// The host's name of a library file: the file's name without ".db".
QString libraryOfFile(const QString &file)
{
    return QFileInfo(file).completeBaseName().toUpper();
}

} // namespace

SqliteConnection::SqliteConnection() = default;

SqliteConnection::~SqliteConnection()
{
    close();
}

void SqliteConnection::close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_authorizer.reset();
    endTurns();
}

bool SqliteConnection::open(const QString &path, SqlError *error, int busyTimeoutMs)
{
    keepNoMemoryStatistics();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        setError(error, lastError());
        return false;
    }
    setBusyTimeout(busyTimeoutMs);
    restoreAuthorizer();
    restoreProgressHandler();
    sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &SqliteConnection::statementStarts, this);
    sqlite3_extended_result_codes(m_db, 1);
    // What a user defined (a view, a generated column, a default) runs only what is
    // harmless on any connection, the simulator's own too, and no file is changed
    // behind SQLite's back.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    return true;
}

// SQLite gives its journal files the mode of the database file, so they are private too.
bool SqliteConnection::create(const QString &path, SqlError *error)
{
    const int file = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0) {
        setError(error, {SQLITE_CANTOPEN, QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)))});
        return false;
    }
    ::close(file);
    return open(path, error);
}

void SqliteConnection::confine(const ObjectAccess *objects)
{
    m_authorizer = std::make_unique<SqlAuthorizer>(objects);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    restoreAuthorizer();
}

void SqliteConnection::restoreAuthorizer()
{
    sqlite3_set_authorizer(m_db, &SqliteConnection::authorize, this);
}

void SqliteConnection::setBusyTimeout(int milliseconds)
{
    sqlite3_busy_timeout(m_db, milliseconds);
    m_turnWait = waitingUpTo(milliseconds);
}

void SqliteConnection::restoreProgressHandler()
{
    sqlite3_progress_handler(m_db, 10000, &SqliteConnection::checkProgress, this);
}

// A statement run while another of the connection runs (a trigger's program, traced as
// a comment, or the simulator's own select inside a user's statement) runs within that
// statement's time.
int SqliteConnection::statementStarts(unsigned, void *self, void *statement, void *text)
{
    auto *connection = static_cast<SqliteConnection *>(self);
    if (text && std::strncmp(static_cast<const char *>(text), "--", 2) == 0)
        return 0;
    for (sqlite3_stmt *other = sqlite3_next_stmt(connection->m_db, nullptr); other;
         other = sqlite3_next_stmt(connection->m_db, other)) {
        if (other != statement && sqlite3_stmt_busy(other))
            return 0;
    }
    connection->m_deadline = std::chrono::steady_clock::now() + connection->m_timeLimit;
    return 0;
}

int SqliteConnection::checkProgress(void *self)
{
    const auto *connection = static_cast<SqliteConnection *>(self);
    return std::chrono::steady_clock::now() > connection->m_deadline
        || (connection->m_interrupted && connection->m_interrupted());
}

int SqliteConnection::authorize(void *self, int action, const char *first, const char *second, const char *schema,
                                const char *trigger)
{
    auto *connection = static_cast<SqliteConnection *>(self);
    if (const char *written = writtenSchema(action, first, schema))
        connection->m_writing.append(QByteArray(written));
    connection->noteTable(action, first, schema);
    connection->m_beginning = connection->m_beginning || (action == SQLITE_TRANSACTION && first
                                                          && sqlite3_stricmp(first, "BEGIN") == 0);
    if (!connection->m_authorizer)
        return SQLITE_OK;
    return SqlAuthorizer::check(connection->m_authorizer.get(), action, first, second, schema, trigger);
}

// SQLite asks once for each column read: a table is noted once.
void SqliteConnection::noteTable(int action, const char *table, const char *schema)
{
    if (action != SQLITE_READ && action != SQLITE_INSERT && action != SQLITE_UPDATE && action != SQLITE_DELETE)
        return;
    if (!table || !schema || sqlite3_strnicmp(table, "sqlite_", 7) == 0)
        return;
    for (const Named &named : std::as_const(m_named)) {
        if (named.table == table && named.schema == schema)
            return;
    }
    m_named.append({QByteArray(schema), QByteArray(table)});
}

bool SqliteConnection::prepare(const char *text, int size, unsigned flags, sqlite3_stmt **statement,
                               const char **tail, SqlError *error)
{
    m_writing.clear();
    m_named.clear();
    m_beginning = false;
    if (m_authorizer)
        m_authorizer->startStatement();
    const auto compiled = qScopeGuard([this] {
        if (m_authorizer)
            m_authorizer->setCompiling(false);
    });
    if (m_authorizer)
        m_authorizer->setCompiling(true);
    if (sqlite3_prepare_v3(m_db, text, size, flags, statement, tail) != SQLITE_OK) {
        if (m_authorizer)
            m_authorizer->forgetStatement();
        setError(error, lastError());
        return false;
    }
    // An explained definition is only planned: a display of another job's plans, or a
    // user's EXPLAIN of a DROP, takes no owner away.
    if (m_authorizer && *statement && sqlite3_stmt_isexplain(*statement) != 0)
        m_authorizer->forgetStatement();
    return true;
}

sqlite3_stmt *SqliteConnection::prepareKept(const QString &sql, unsigned flags, Writes *writes, SqlError *error)
{
    return prepareKept(QByteArrayView(sql.toUtf8()), flags, writes, error);
}

sqlite3_stmt *SqliteConnection::prepareKept(QByteArrayView utf8, unsigned flags, Writes *writes, SqlError *error)
{
    sqlite3_stmt *statement = nullptr;
    if (!m_db || !prepare(utf8.data(), int(utf8.size()), flags, &statement, nullptr, error))
        return nullptr;
    *writes = writtenFiles(statement);
    return statement;
}

// The library files the statement just prepared writes, in one order, so that two
// statements never take their turns crosswise. BEGIN IMMEDIATE writes them all; an
// EXPLAIN only plans and writes none.
SqliteConnection::Writes SqliteConnection::writtenFiles(sqlite3_stmt *statement) const
{
    if (sqlite3_stmt_isexplain(statement) != 0)
        return {};
    QList<QByteArray> schemas = m_writing;
    if (m_beginning && !sqlite3_stmt_readonly(statement)) {
        for (int i = 0; const char *name = sqlite3_db_name(m_db, i); ++i)
            schemas << QByteArray(name);
    }
    Writes writes;
    for (const QByteArray &schema : std::as_const(schemas)) {
        const char *file = sqlite3_db_filename(m_db, schema.constData());
        const QString path = file ? QString::fromUtf8(file) : QString();
        if (!path.isEmpty() && !holds(writes, path))
            writes.append({path, schema});
    }
    std::sort(writes.begin(), writes.end(), [](const Written &a, const Written &b) { return a.file < b.file; });
    return writes;
}

// Takes the turn at each file the connection does not hold yet.
bool SqliteConnection::takeTurns(const Writes &writes, SqlError *error)
{
    for (const Written &written : writes) {
        if (holds(m_turns, written.file))
            continue;
        if (LibraryWriteQueue::take(this, written.file, m_turnWait) != LibraryWriteQueue::Turn::Taken) {
            setError(error, {SQLITE_BUSY, QStringLiteral("library %1 in use").arg(libraryOfFile(written.file))});
            endFinishedTurns();
            return false;
        }
        m_turns << written;
        m_turnsToldOpen = false;
    }
    return true;
}

// A turn ends with its file's write transaction: at once for a statement of its own,
// at COMMIT or ROLLBACK in a transaction, and when a statement that took it never
// came to write. A job's turn kept past its statement is told to the queue: those who
// wait behind it may wait for as long as the job likes (told once, not after each
// statement of the transaction).
void SqliteConnection::endFinishedTurns()
{
    m_turns.removeIf([this](const Written &turn) {
        if (m_db && sqlite3_txn_state(m_db, turn.schema.constData()) == SQLITE_TXN_WRITE)
            return false;
        LibraryWriteQueue::release(this, turn.file);
        return true;
    });
    if (m_turnsToldOpen || m_turnHolder != LibraryWriteQueue::Holder::Job)
        return;
    for (const Written &turn : std::as_const(m_turns))
        LibraryWriteQueue::holdOpen(this, turn.file);
    m_turnsToldOpen = true;
}

void SqliteConnection::endTurns()
{
    for (const Written &turn : std::as_const(m_turns))
        LibraryWriteQueue::release(this, turn.file);
    m_turns.clear();
}

SqliteConnection::Trusted::Trusted(SqliteConnection &connection)
    : m_connection(connection)
{
    if (m_connection.m_authorizer) {
        m_wasTrusted = m_connection.m_authorizer->isTrusted();
        m_connection.m_authorizer->setTrusted(true);
    }
}

SqliteConnection::Trusted::~Trusted()
{
    if (m_connection.m_authorizer)
        m_connection.m_authorizer->setTrusted(m_wasTrusted);
}

// Asked once the statement holds its turns, so that no other job changes what it finds
// before the statement runs.
void SqliteConnection::forgetExistingObjects()
{
    if (!m_authorizer)
        return;
    const Trusted trusted(*this);
    m_authorizer->forgetExisting([this](const SqlAuthorizer::Object &object) {
        const QByteArray sql = QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE name = ?1 COLLATE NOCASE")
                                   .arg(SqlQuoting::identifier(object.library))
                                   .toUtf8();
        sqlite3_stmt *raw = nullptr;
        sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &raw, nullptr);
        const StatementPtr found(raw);
        // A name that cannot be looked up is taken as there: nothing is made of a doubt.
        return !found || !bind(raw, 1, object.object) || sqlite3_step(raw) != SQLITE_DONE;
    });
}

bool SqliteConnection::attach(const QString &path, const QString &schema, SqlError *error)
{
    ResultTable ignored;
    return run(QStringLiteral("ATTACH DATABASE ? AS %1").arg(SqlQuoting::identifier(schema)), {path}, &ignored, error);
}

bool SqliteConnection::execute(const QString &sql, SqlError *error)
{
    const QByteArray text = sql.toUtf8();
    const char *next = text.constData();
    const char *const end = next + text.size();
    while (next < end) {
        // Before the statement, so that it runs once the statement is finalized.
        const auto turnsEnd = qScopeGuard([this] { endFinishedTurns(); });
        sqlite3_stmt *raw = nullptr;
        const char *start = next;
        if (!prepare(start, int(end - start), 0, &raw, &next, error))
            return false;
        const StatementPtr statement(raw);
        if (!statement) {
            if (next == start)
                break;
            continue;
        }
        if (!takeTurns(writtenFiles(raw), error))
            return false;
        forgetExistingObjects();
        int code;
        while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        }
        if (code != SQLITE_DONE) {
            setError(error, lastError());
            return false;
        }
    }
    return true;
}

bool SqliteConnection::run(const QString &sql, const QVariantList &bindings, ResultTable *result,
                           SqlError *error, int rowLimit)
{
    result->rows.clear();
    const RowSink sink{[result](const QList<ResultColumn> &columns) { result->columns = columns; },
                       [result, rowLimit](const QVariantList &row) {
                           result->rows << row;
                           return rowLimit <= 0 || result->rows.size() < rowLimit;
                       }};
    return run(sql, bindings, sink, error);
}

bool SqliteConnection::run(const QString &sql, const QVariantList &bindings, const RowSink &sink, SqlError *error)
{
    return runStatement(sql, bindings, sink, {}, error);
}

namespace {
const char statementSavepoint[] = "SAVEPOINT hostsim_statement";
const char statementRelease[] = "RELEASE hostsim_statement";
const char statementRollback[] = "ROLLBACK TO hostsim_statement";

// VACUUM runs outside any transaction, as one of its own.
bool isVacuum(sqlite3_stmt *statement)
{
    const QByteArray text = QByteArray(sqlite3_sql(statement)).trimmed();
    return sqlite3_strnicmp(text.constData(), "VACUUM", 6) == 0;
}
} // namespace

SqliteConnection::Outcome SqliteConnection::runAtomic(const QString &sql, const RowSink &sink, bool openTransaction,
                                                      SqlError *error)
{
    bool guarded = false;
    bool transactionWasOpen = false;
    const Starting start = [&](sqlite3_stmt *statement, SqlError *failure) {
        if (sqlite3_stmt_readonly(statement) || sqlite3_stmt_isexplain(statement) || isVacuum(statement))
            return true;
        transactionWasOpen = inTransaction();
        if (openTransaction && !transactionWasOpen) {
            if (!executeOwn("BEGIN", failure))
                return false;
            transactionWasOpen = true;
        }
        guarded = executeOwn(statementSavepoint, failure);
        return guarded;
    };
    const bool ran = runStatement(sql, {}, sink, start, error);
    if (!guarded)
        return ran ? Outcome::Ran : Outcome::Undone;
    // The statement is finalized by now: its savepoint can end.
    if (ran && executeOwn(statementRelease, error)) {
        endFinishedTurns();
        return Outcome::Ran;
    }
    return undoStatement(transactionWasOpen);
}

bool SqliteConnection::allOrNothing(const std::function<bool()> &work, SqlError *error)
{
    if (!execute(QStringLiteral("SAVEPOINT hostsim_work"), error))
        return false;
    const bool done = work();
    if (!done)
        execute(QStringLiteral("ROLLBACK TO hostsim_work"));
    return execute(QStringLiteral("RELEASE hostsim_work"), done ? error : nullptr) && done;
}

// A statement that failed (or whose commit failed) is taken back to its savepoint; a
// transaction it opened itself goes with it.
SqliteConnection::Outcome SqliteConnection::undoStatement(bool transactionWasOpen)
{
    const auto turnsEnd = qScopeGuard([this] { endFinishedTurns(); });
    if (!inTransaction())
        return transactionWasOpen ? Outcome::TransactionUndone : Outcome::Undone;
    if (!executeOwn(statementRollback, nullptr) || !executeOwn(statementRelease, nullptr)) {
        // Nothing of the transaction can be trusted now: it is taken back whole.
        if (executeOwn("ROLLBACK", nullptr))
            return transactionWasOpen ? Outcome::TransactionUndone : Outcome::Undone;
        return Outcome::Uncertain;
    }
    return Outcome::Undone;
}

bool SqliteConnection::executeOwn(const char *sql, SqlError *error)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    setError(error, lastError());
    return false;
}

bool SqliteConnection::runStatement(const QString &sql, const QVariantList &bindings, const RowSink &sink,
                                    const Starting &starting, SqlError *error)
{
    const QByteArray text = sql.toUtf8();
    const auto turnsEnd = qScopeGuard([this] { endFinishedTurns(); });
    sqlite3_stmt *raw = nullptr;
    const char *tail = nullptr;
    if (!prepare(text.constData(), int(text.size()), 0, &raw, &tail, error))
        return false;
    StatementPtr statement(raw);
    if (!statement || !QByteArray(tail).trimmed().isEmpty()) {
        setError(error, {SQLITE_ERROR, QStringLiteral("exactly one statement expected")});
        return false;
    }
    if (sink.prepared)
        sink.prepared(raw);
    const Writes writes = writtenFiles(raw);
    if ((starting && !starting(raw, error)) || !takeTurns(writes, error))
        return false;
    forgetExistingObjects();
    for (int i = 0; i < bindings.size(); ++i) {
        if (!bind(statement.get(), i + 1, bindings.at(i))) {
            setError(error, lastError());
            return false;
        }
    }
    // Describing the columns reads the statement's text again: only for a sink that asks.
    if (sink.columns)
        sink.columns(describeColumns(statement.get()));
    const SqlRow row(statement.get(), sqlite3_column_count(statement.get()));
    int code;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        if (sink.inPlace ? !sink.inPlace(row) : sink.row && !sink.row(row.values()))
            return true;
    }
    if (code != SQLITE_DONE) {
        setError(error, lastError());
        return false;
    }
    return true;
}

bool SqliteConnection::runBatch(const QString &sql, int count,
                                const std::function<QVariantList(int row)> &bindings, SqlError *error)
{
    const QByteArray text = sql.toUtf8();
    const auto turnsEnd = qScopeGuard([this] { endFinishedTurns(); });
    sqlite3_stmt *raw = nullptr;
    if (!prepare(text.constData(), int(text.size()), 0, &raw, nullptr, error))
        return false;
    StatementPtr statement(raw);
    if (!takeTurns(writtenFiles(raw), error))
        return false;
    for (int row = 0; row < count; ++row) {
        const QVariantList values = bindings(row);
        for (int i = 0; i < values.size(); ++i) {
            if (!bind(statement.get(), i + 1, values.at(i))) {
                setError(error, lastError());
                return false;
            }
        }
        if (sqlite3_step(statement.get()) != SQLITE_DONE) {
            setError(error, lastError());
            return false;
        }
        sqlite3_reset(statement.get());
    }
    return true;
}

bool SqliteConnection::runOnce(const QString &path, const QString &sql, const QVariantList &bindings,
                               ResultTable *result, SqlError *error)
{
    SqliteConnection connection;
    return connection.open(path, error) && connection.run(sql, bindings, result, error);
}

void SqliteConnection::takeDefinitions(QList<SqlAuthorizer::Object> *created, QList<SqlAuthorizer::Object> *dropped,
                                       QList<SqlAuthorizer::Object> *altered)
{
    created->clear();
    dropped->clear();
    altered->clear();
    if (m_authorizer)
        m_authorizer->takeDefinitions(created, dropped, altered);
}

bool SqliteConnection::inTransaction() const
{
    return sqlite3_get_autocommit(m_db) == 0;
}

SqlError SqliteConnection::lastError() const
{
    const int code = sqlite3_extended_errcode(m_db);
    const QString text = QString::fromUtf8(sqlite3_errmsg(m_db));
    // SQLite names a refused function but no other refused operation.
    if (m_authorizer && ((code & 0xff) == SQLITE_AUTH || text.startsWith(QLatin1String("not authorized"))))
        return {SQLITE_AUTH, QStringLiteral("not authorized") + m_authorizer->lastRefused()};
    return {code, text};
}
