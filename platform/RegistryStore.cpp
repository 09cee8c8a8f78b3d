#include "platform/RegistryStore.h"

#include "platform/PrivateFiles.h"
#include "platform/RegistryFileLocks.h"

#include <QFile>

#include <sqlite3.h>

#include <memory>
#include <optional>

namespace {

// Long enough for another program's write to end, short enough that a stuck store
// is reported rather than hanging the program.
constexpr int BusyTimeoutMs = 10000;
constexpr int SchemaVersion = 1;

std::unique_ptr<RegistryStore> &threadStore()
{
    thread_local std::unique_ptr<RegistryStore> store;
    return store;
}

bool isDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The two roots are fixed rows; every other key hangs below one of them. Keys are
// never renumbered, so a Registry object whose key was deleted cannot land in a new
// one. `fold` holds the case-folded name that comparisons use; `name` keeps the
// case the key or value was first written with.
constexpr const char *Schema = R"(
CREATE TABLE IF NOT EXISTS registry_keys (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    parent INTEGER REFERENCES registry_keys(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    fold TEXT NOT NULL,
    UNIQUE (parent, fold));
CREATE TABLE IF NOT EXISTS registry_values (
    key INTEGER NOT NULL REFERENCES registry_keys(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    fold TEXT NOT NULL,
    type INTEGER NOT NULL,
    data,
    UNIQUE (key, fold));
INSERT OR IGNORE INTO registry_keys (id, parent, name, fold)
    VALUES (1, NULL, 'LocalMachine', ''), (2, NULL, 'CurrentUser', '');
PRAGMA user_version = 1;
)";

} // namespace

RegistryStore *RegistryStore::forThread(const QString &path, QString *error, bool *damaged)
{
    std::unique_ptr<RegistryStore> &store = threadStore();
    if (store && store->path() == path)
        return store.get();
    store.reset();
    if (!PrivateFiles::makeFolderFor(path, error)
        || PrivateFiles::createFile(path, QByteArray(), error)
               == PrivateFiles::Creation::Failed) {
        return nullptr;
    }
    sqlite3 *db = nullptr;
    // Not SQLITE_OPEN_CREATE: the file was made above with owner-only access, and
    // SQLite gives its WAL files the same mode.
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                       nullptr);
    std::unique_ptr<RegistryStore> candidate(new RegistryStore(path, db));
    if (opened != SQLITE_OK || !candidate->prepareSchema()) {
        const int code = opened != SQLITE_OK ? opened : candidate->errorCode();
        if (damaged)
            *damaged = isDamage(code);
        if (error) {
            const QString reason = opened != SQLITE_OK
                                       ? QString::fromUtf8(sqlite3_errstr(opened))
                                       : candidate->errorText();
            *error = isDamage(code) ? damagedText(path, reason)
                                    : QStringLiteral("The registry store %1 cannot be opened: %2.")
                                          .arg(path, reason);
        }
        return nullptr;
    }
    if (candidate->isWal())
        candidate->m_locks = RegistryFileLocks::hold(path);
    store = std::move(candidate);
    return store.get();
}

void RegistryStore::closeForThread()
{
    threadStore().reset();
}

RegistryStore::RegistryStore(const QString &path, sqlite3 *db)
    : m_path(path)
    , m_db(db)
{
}

RegistryStore::~RegistryStore()
{
    for (const auto &entry : m_statements)
        sqlite3_finalize(entry.second);
    // Before the connection: the process's last one then finds the store free to
    // write into the file when no other program has it open.
    m_locks.reset();
    sqlite3_close_v2(m_db);
}

QString RegistryStore::damagedText(const QString &path, const QString &reason)
{
    return QStringLiteral("The registry file %1 is damaged and cannot be read (%2).\n\n"
                          "To start afresh, run \"pilvaro-setup renew\": it keeps the damaged file aside, "
                          "beside it, and the next \"pilvaro-setup install\" makes a new registry. "
                          "Systems and settings are then set up again.")
        .arg(path, reason);
}

bool RegistryStore::isDamaged() const
{
    return isDamage(m_errorCode);
}

bool RegistryStore::checkSound(QString *error)
{
    Query check(*this, "PRAGMA quick_check");
    const bool sound = check.next() && check.text(0) == QLatin1String("ok");
    if (sound)
        return true;
    if (!check.ok() && !isDamaged()) {
        if (error)
            *error = QStringLiteral("The registry store %1 cannot be read: %2.").arg(m_path, m_errorText);
        return false;
    }
    if (error)
        *error = damagedText(m_path, check.ok() ? check.text(0) : m_errorText);
    m_errorCode = SQLITE_CORRUPT;
    return false;
}

bool RegistryStore::prepareSchema()
{
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
    sqlite3_extended_result_codes(m_db, 1);
    // Closing this connection never deletes the WAL and its index: another program
    // may hold them open, and would go on reading files nobody else sees, missing
    // every later write, should it have lost its lock on the store, as any open and
    // close of the file by other code in that program loses it.
    int persist = 1;
    sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    if (!execute("PRAGMA foreign_keys = ON"))
        return false;
    // WAL lets readers go on while another program writes. A store this process may
    // only read keeps whatever mode it has, so a refusal here is not an error.
    execute("PRAGMA journal_mode = WAL");
    execute("PRAGMA synchronous = NORMAL");
    if (const std::optional<qint64> version = schemaVersion(); !version)
        return false;
    else if (*version >= SchemaVersion)
        return true;
    return transaction([this] { return execute(Schema); });
}

// Reads the version in a statement of its own that ends before any write begins: a
// write that follows an open read cannot wait for another program and would fail.
std::optional<qint64> RegistryStore::schemaVersion()
{
    Query version(*this, "PRAGMA user_version");
    if (version.next())
        return version.integer(0);
    return std::nullopt;
}

bool RegistryStore::isWal()
{
    Query mode(*this, "PRAGMA journal_mode");
    return mode.next() && mode.text(0) == QLatin1String("wal");
}

bool RegistryStore::checkWritable(QString *error)
{
    const auto refuse = [&](const QString &reason) {
        if (error) {
            *error = QStringLiteral("The registry store %1 cannot be written: %2.")
                         .arg(m_path, reason);
        }
        return false;
    };
    if (sqlite3_db_readonly(m_db, "main") == 1)
        return refuse(QStringLiteral("the file is read-only"));
    if (!transaction([] { return true; }))
        return refuse(m_errorText);
    return true;
}

bool RegistryStore::transaction(const std::function<bool()> &body)
{
    if (!execute("BEGIN IMMEDIATE"))
        return false;
    if (body() && execute("COMMIT"))
        return true;
    // Keep the failure's text: the rollback would overwrite it.
    const QString text = m_errorText;
    const int code = m_errorCode;
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_errorText = text;
    m_errorCode = code;
    return false;
}

QString RegistryStore::errorText() const
{
    return m_errorText;
}

int RegistryStore::errorCode() const
{
    return m_errorCode;
}

qint64 RegistryStore::changes() const
{
    return sqlite3_changes64(m_db);
}

bool RegistryStore::execute(const char *sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    noteError();
    return false;
}

sqlite3_stmt *RegistryStore::statement(const char *sql)
{
    const auto found = m_statements.find(sql);
    if (found != m_statements.end())
        return found->second;
    sqlite3_stmt *prepared = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr)
        != SQLITE_OK) {
        noteError();
        return nullptr;
    }
    m_statements.emplace(sql, prepared);
    return prepared;
}

void RegistryStore::noteError()
{
    m_errorText = QString::fromUtf8(sqlite3_errmsg(m_db));
    m_errorCode = sqlite3_extended_errcode(m_db);
}

RegistryStore::Query::Query(RegistryStore &store, const char *sql)
    : m_store(store)
    , m_statement(store.statement(sql))
    , m_ok(m_statement != nullptr)
{
}

RegistryStore::Query::~Query()
{
    if (m_statement) {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
}

bool RegistryStore::Query::check(int resultCode)
{
    if (resultCode != SQLITE_OK && m_ok) {
        m_store.noteError();
        m_ok = false;
    }
    return m_ok;
}

RegistryStore::Query &RegistryStore::Query::bind(qint64 value)
{
    if (m_ok)
        check(sqlite3_bind_int64(m_statement, ++m_index, value));
    return *this;
}

RegistryStore::Query &RegistryStore::Query::bind(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    if (m_ok) {
        check(sqlite3_bind_text(m_statement, ++m_index, utf8.isNull() ? "" : utf8.constData(),
                                int(utf8.size()), SQLITE_TRANSIENT));
    }
    return *this;
}

RegistryStore::Query &RegistryStore::Query::bindBlob(const QByteArray &bytes)
{
    // An empty blob bound from a null pointer would be stored as NULL.
    if (m_ok && bytes.isEmpty())
        check(sqlite3_bind_zeroblob(m_statement, ++m_index, 0));
    else if (m_ok)
        check(sqlite3_bind_blob(m_statement, ++m_index, bytes.constData(), int(bytes.size()),
                                SQLITE_TRANSIENT));
    return *this;
}

bool RegistryStore::Query::next()
{
    if (!m_ok)
        return false;
    const int stepped = sqlite3_step(m_statement);
    if (stepped == SQLITE_ROW)
        return true;
    if (stepped != SQLITE_DONE)
        check(stepped);
    return false;
}

bool RegistryStore::Query::exec()
{
    while (next()) {
    }
    return m_ok;
}

qint64 RegistryStore::Query::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

QString RegistryStore::Query::text(int column) const
{
    const auto *chars = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(chars, sqlite3_column_bytes(m_statement, column));
}

QByteArray RegistryStore::Query::blob(int column) const
{
    const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
    return QByteArray(bytes ? bytes : "", sqlite3_column_bytes(m_statement, column));
}
