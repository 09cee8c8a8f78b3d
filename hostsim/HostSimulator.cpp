#include "hostsim/HostSimulator.h"

#include "hostsim/catalogue/CatalogueFiles.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostServer.h"
#include "hostsim/sql/SqlAdapter.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostInitializer.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/users/UserStore.h"

HostSimulator::HostSimulator(const QString &dataDir, const HostSettings &settings)
    : m_context(std::make_shared<HostContext>(dataDir, settings))
    , m_server(std::make_unique<HostServer>(m_context))
    , m_scheduler(std::make_unique<Scheduler>(*m_context))
{
}

HostSimulator::~HostSimulator()
{
    stop();
}

bool HostSimulator::initHost(const QString &dir, QString *error)
{
    const HostStorage storage(dir);
    return HostInitializer(storage).run(error);
}

QString HostSimulator::programLibrary() { return HostNames::programLibrary; }
QString HostSimulator::dataLibrary() { return HostNames::dataLibrary; }
QString HostSimulator::sampleLibrary() { return HostNames::sampleLibrary; }

bool HostSimulator::addUser(const QString &name, const QString &password, QString *error)
{
    QString ignored;
    return UserStore(m_context->storage()).setPassword(name, password, error ? error : &ignored);
}

bool HostSimulator::enableUser(const QString &name, QString *error)
{
    QString ignored;
    const UserStore users(m_context->storage());
    return users.upgrade(error ? error : &ignored) && users.enable(name, error ? error : &ignored);
}

QString HostSimulator::libraryFile(const QString &library) const
{
    return m_context->storage().libraryPath(library);
}

bool HostSimulator::setPtfApplied(const QString &product, const QString &ptf, bool applied,
                                  QString *error)
{
    SqlError failure;
    ResultTable none;
    const bool done = SqliteConnection::runOnce(
        m_context->storage().libraryPath(HostNames::systemLibrary),
        QStringLiteral("INSERT OR REPLACE INTO HSPTF VALUES (?, ?, ?)"),
        {product.trimmed().toUpper(), ptf.trimmed().toUpper(),
         applied ? QStringLiteral("Y") : QStringLiteral("N")},
        &none, &failure);
    if (!done && error)
        *error = failure.text;
    return done;
}

bool HostSimulator::start(const QHostAddress &address, quint16 port, QString *error)
{
    QString ignored;
    QString &failure = error ? *error : ignored;
    if (!m_context->storage().hasHost()) {
        failure = QStringLiteral("%1 holds no host; create one with init first.").arg(m_context->storage().dataDir());
        return false;
    }
    return UserStore(m_context->storage()).upgrade(&failure) && m_server->start(address, port, &failure);
}

quint16 HostSimulator::port() const { return m_server->port(); }
QHostAddress HostSimulator::address() const { return m_server->address(); }
bool HostSimulator::isRunning() const { return m_server->isRunning(); }
void HostSimulator::stop()
{
    m_scheduler->stop();
    m_server->stop();
    m_context->usageWriter().waitUntilWritten();
}
int HostSimulator::sessionCount() const { return m_server->sessionCount(); }

QList<ReceivedCall> HostSimulator::calls() const { return m_context->calls(); }
QStringList HostSimulator::statements() const { return m_context->statements(); }
QStringList HostSimulator::commands() const { return m_context->commands(); }
void HostSimulator::clearLog() { m_context->clearLog(); }
qint64 HostSimulator::heldBytes() const { return m_context->heldBytes(); }

void HostSimulator::injectServerMessage(const QString &text) { m_context->injectServerMessage(text); }
void HostSimulator::setDelay(int milliseconds) { m_context->setDelay(milliseconds); }
void HostSimulator::dropConnectionMidReply() { m_context->dropNextReply(); }

void HostSimulator::registerProgram(const QString &name, HandlerFunction handler)
{
    m_context->programs().add(name, std::move(handler));
}

QueryResult HostSimulator::query(const QString &library, const QString &sql) const
{
    QueryResult result;
    SqliteConnection connection;
    SqlError failure;
    ResultTable table;
    const RepositoryWriter::Access dataLibrary(m_context->usageWriter());
    const HostStorage &storage = m_context->storage();
    const QString current = library.isEmpty() ? HostNames::generalLibrary : library.toUpper();
    if (!storage.openSession(&connection, current, &failure, HostStorage::Access::Trusted)
        || !connection.run(SqlAdapter(storage.libraries(), current).toSqlite(sql), {}, &table, &failure)) {
        result.error = SqlMessages::fromSqlite(failure).formatted();
        return result;
    }
    if (CatalogueFiles::changesFiles(sql))
        CatalogueFiles(storage).refresh();
    result.ok = true;
    for (const ResultColumn &column : table.columns)
        result.columns << column.name;
    result.rows = table.rows;
    return result;
}

void HostSimulator::setClock(const QDateTime &now) { m_scheduler->setClock(now); }
QList<ScheduledRun> HostSimulator::advanceClock(const QDateTime &to) { return m_scheduler->advanceClock(to); }
void HostSimulator::startScheduler() { m_scheduler->startRealClock(); }
