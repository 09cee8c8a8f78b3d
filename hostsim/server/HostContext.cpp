/*
 * Holds the host state that every session shares and forwards most SqlHost calls to the storage or
 * the authority. The record writer is made in the constructor as the first background writer, so
 * waits and lost-work records reach it before any writer a feature adds later. DataLibraryAccess
 * brackets a request: its constructor waits on every writer and its destructor tells each one that
 * the library may have changed.
 */
#include "hostsim/server/HostContext.h"

#include "hostsim/catalogue/NullIndicators.h"
#include "hostsim/server/BackgroundWriter.h"
#include "hostsim/server/RecordWriter.h"
#include "hostsim/sql/DefinitionObserver.h"
#include "hostsim/storage/HostNames.h"

#include <QRandomGenerator>

HostContext::HostContext(const QString &dataDir, const HostSettings &settings)
    : m_storage(dataDir)
    , m_settings(settings)
    , m_authority(m_storage)
    , m_signOnThrottle(settings.signOnAttempts, std::chrono::milliseconds(settings.signOnDelayMs),
                       std::chrono::milliseconds(settings.longestSignOnDelayMs))
    , m_heldRows(settings.maxServerHeldRowBytes)
    , m_jobNumber(100000 + int(QRandomGenerator::global()->bounded(800000)))
    , m_log(settings)
{
    m_records = std::make_shared<RecordWriter>(m_storage);
    m_backgroundWriters.push_back(m_records);
}

HostContext::~HostContext() = default;

void HostContext::runStartTasks(QStringList *warnings)
{
    for (const HostRegistries::StartTask &task : m_registries.startTasks())
        task(*this, warnings);
}

void HostContext::definitionsChanged(const DefinedObjects &defined) const
{
    // The generation is bumped before the observers run, whatever they then do.
    ++m_definitions;
    for (const auto &observer : m_registries.definitionObservers())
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
    // Deletions are passed to the authority before writes.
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
    // Every writer is told, even when the request changed nothing.
    for (const auto &writer : m_host.m_backgroundWriters)
        writer->noteChange();
}

int HostContext::nextJobNumber()
{
    // Atomic pre-increment, so two sessions asking at once still get different numbers.
    return ++m_jobNumber;
}
