#include "hostsim/server/HostContext.h"

#include "hostsim/catalogue/NullIndicators.h"
#include "hostsim/server/BackgroundWriter.h"
#include "hostsim/server/RecordWriter.h"
#include "hostsim/sql/DefinitionObserver.h"
#include "hostsim/storage/HostNames.h"

#include <QRandomGenerator>

namespace {
thread_local QString currentJob;

// What an entry holds, roughly: its texts and their bookkeeping.
constexpr qint64 EntryOverhead = 64;

qint64 sizeOf(const QString &text)
{
    return EntryOverhead + text.size() * qint64(sizeof(QChar));
}

qint64 sizeOf(const ReceivedCall &call)
{
    qint64 size = sizeOf(call.job) + sizeOf(call.user) + sizeOf(call.program) + sizeOf(call.library);
    for (const QString &name : call.parameterNames)
        size += 2 * sizeOf(name) + sizeOf(call.parameters.value(name));
    for (const QByteArray &bytes : call.byteParameters)
        size += EntryOverhead + bytes.size();
    return size;
}

} // namespace

HostContext::HostContext(const QString &dataDir, const HostSettings &settings)
    : m_storage(dataDir)
    , m_settings(settings)
    , m_authority(m_storage)
    , m_signOnThrottle(settings.signOnAttempts, std::chrono::milliseconds(settings.signOnDelayMs),
                       std::chrono::milliseconds(settings.longestSignOnDelayMs))
    , m_heldRows(settings.maxServerHeldRowBytes)
    , m_jobNumber(100000 + int(QRandomGenerator::global()->bounded(800000)))
    , m_calls(settings.logEntries, settings.logBytes)
    , m_statements(settings.logEntries, settings.logBytes)
    , m_commands(settings.logEntries, settings.logBytes)
{
    m_records = std::make_shared<RecordWriter>(m_storage);
    m_backgroundWriters.push_back(m_records);
}

HostContext::~HostContext() = default;

void HostContext::addJobQueue(std::shared_ptr<const JobQueue> queue)
{
    m_jobQueues.push_back(std::move(queue));
}

void HostContext::addSessionObserver(SessionObserverFactory factory)
{
    m_sessionObservers.push_back(std::move(factory));
}

void HostContext::addDefinitionObserver(std::shared_ptr<DefinitionObserver> observer)
{
    m_definitionObservers.push_back(std::move(observer));
}

void HostContext::addRequestGuard(RequestGuardFactory factory)
{
    m_requestGuards.push_back(std::move(factory));
}

void HostContext::addScriptGuard(ScriptGuardFactory factory)
{
    m_scriptGuards.push_back(std::move(factory));
}

QDateTime HostContext::clockTime() const
{
    const std::lock_guard lock(m_clockMutex);
    return m_clockTime;
}

void HostContext::setClockTime(const QDateTime &now)
{
    const std::lock_guard lock(m_clockMutex);
    m_clockTime = now;
}

void HostContext::addClockTask(ClockTask task)
{
    m_clockTasks.push_back(std::move(task));
}

void HostContext::runClockTasks(const QDateTime &now)
{
    for (const ClockTask &task : m_clockTasks)
        task(*this, now);
}

void HostContext::addStartTask(StartTask task)
{
    m_startTasks.push_back(std::move(task));
}

void HostContext::runStartTasks(QStringList *warnings)
{
    for (const StartTask &task : m_startTasks)
        task(*this, warnings);
}

void HostContext::definitionsChanged(const DefinedObjects &defined) const
{
    ++m_definitions;
    for (const auto &observer : m_definitionObservers)
        observer->definitionsChanged(m_storage, defined);
}

void HostContext::addBackgroundWriter(std::shared_ptr<BackgroundWriter> writer)
{
    m_backgroundWriters.push_back(std::move(writer));
}

void HostContext::waitUntilWritten(const SqliteConnection *job) const
{
    for (const auto &writer : m_backgroundWriters)
        writer->waitUntilWritten(job);
}

QString HostContext::currentLibrary() const
{
    return HostNames::generalLibrary;
}

bool HostContext::openJobConnection(SqliteConnection *connection, const ObjectAccess *objects, SqlError *error) const
{
    return m_storage.openSession(connection, QString(), error, HostStorage::Access::Confined, objects);
}

RowSink HostContext::withNullIndicators(const RowSink &sink) const
{
    return NullIndicators::around(sink);
}

std::unique_ptr<ObjectAccess> HostContext::accessFor(const QString &user) const
{
    return m_authority.accessFor(user);
}

void HostContext::objectCreated(const QString &user, const QString &library, const QString &object)
{
    m_authority.objectCreated(user, library, object);
}

void HostContext::objectDropped(const QString &library, const QString &object)
{
    m_authority.objectDropped(library, object);
}

void HostContext::objectRenamed(const QString &library, const QString &object, const QString &newName)
{
    m_authority.objectRenamed(library, object, newName);
}

void HostContext::privilegesChanged()
{
    m_authority.privilegesChanged();
}

bool HostContext::keepsRowWriters(const QString &library, const QString &table) const
{
    return m_authority.keepsRowWriters(library, table);
}

void HostContext::rowsChanged(const QString &user, const QString &library, const QString &table,
                              const QHash<qint64, bool> &rows)
{
    QList<qint64> written;
    QList<qint64> deleted;
    for (auto row = rows.cbegin(); row != rows.cend(); ++row)
        (row.value() ? written : deleted) << row.key();
    m_authority.rowsDeleted(library, table, deleted);
    m_authority.rowsWritten(user, library, table, written);
}

void HostContext::recordLostWork(QStringList *warnings) const
{
    for (const auto &writer : m_backgroundWriters)
        writer->recordLostWork(warnings);
}

HostContext::DataLibraryAccess::DataLibraryAccess(const HostContext &host, const SqliteConnection *job)
    : m_host(host)
{
    m_host.waitUntilWritten(job);
}

HostContext::DataLibraryAccess::~DataLibraryAccess()
{
    for (const auto &writer : m_host.m_backgroundWriters)
        writer->noteChange();
}

HostContext::JobScope::JobScope(const QString &job)
{
    currentJob = job;
}

HostContext::JobScope::~JobScope()
{
    currentJob.clear();
}

int HostContext::nextJobNumber()
{
    return ++m_jobNumber;
}

void HostContext::recordCall(const ReceivedCall &call)
{
    const std::lock_guard lock(m_mutex);
    m_calls.add(call.job, call, sizeOf(call));
}

void HostContext::recordStatement(const QString &statement)
{
    const std::lock_guard lock(m_mutex);
    m_statements.add(currentJob, statement, sizeOf(statement));
}

void HostContext::recordCommand(const QString &command)
{
    const std::lock_guard lock(m_mutex);
    m_commands.add(currentJob, command, sizeOf(command));
}

QList<ReceivedCall> HostContext::calls() const
{
    const std::lock_guard lock(m_mutex);
    return m_calls.values();
}

QStringList HostContext::statements() const
{
    const std::lock_guard lock(m_mutex);
    return m_statements.values();
}

QStringList HostContext::commands() const
{
    const std::lock_guard lock(m_mutex);
    return m_commands.values();
}

void HostContext::clearLog()
{
    const std::lock_guard lock(m_mutex);
    m_calls.clear();
    m_statements.clear();
    m_commands.clear();
}

void HostContext::sessionEnded(const QString &job)
{
    if (m_settings.keepLogsAfterSession)
        return;
    const std::lock_guard lock(m_mutex);
    m_calls.removeJob(job);
    m_statements.removeJob(job);
    m_commands.removeJob(job);
}

qint64 HostContext::heldBytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_calls.bytes() + m_statements.bytes() + m_commands.bytes();
}
