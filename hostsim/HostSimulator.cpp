/*
 * Builds one host context with every feature installed in a fixed order, then hands it to a server
 * (as a shared pointer) and a scheduler. start runs the steps that must come before serving: it
 * requires a host in the folder, takes the folder lock, gathers warnings, upgrades the user store
 * and runs start tasks before the listener opens. stop undoes these steps in reverse, and the
 * destructor calls it. The other methods forward to the context's storage, log, authority and
 * registries, or open connections of their own.
 */
#include "hostsim/HostSimulator.h"

#include "hostsim/CoreFeature.h"
#include "hostsim/advisor/AdvisorFeature.h"
#include "hostsim/analysis/AnalysisFeature.h"
#include "hostsim/audit/AuditFeature.h"
#include "hostsim/autodba/AutoDbaFeature.h"
#include "hostsim/authority/SpecialAuthority.h"
#include "hostsim/autodbaexec/AutoDbaExecFeature.h"
#include "hostsim/catalogue/CatalogueFiles.h"
#include "hostsim/explain/ExplainFeature.h"
#include "hostsim/indexes/IndexesFeature.h"
#include "hostsim/oneworld/OneWorldFeature.h"
#include "hostsim/policies/PoliciesFeature.h"
#include "hostsim/reports/ReportsFeature.h"
#include "hostsim/resources/ResourcesFeature.h"
#include "hostsim/scheduler/ScheduleTables.h"
#include "hostsim/sample/SampleFeature.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostServer.h"
#include "hostsim/sql/SqlAdapter.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/sqlsources/SqlSourcesFeature.h"
#include "hostsim/server/HostInitializer.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/usage/UsageFeature.h"
#include "hostsim/waits/WaitsFeature.h"
#include "hostsim/workmanagement/WorkManagementFeature.h"
#include "hostsim/users/UserStore.h"

namespace {

// Every feature of this host, in the order their tables are made: a feature's tables
// may rest on those of the features before it. The core's own comes first: the others'
// programs may stand in for its programs, and their guards refine its guards.
const QList<const HostFeature *> &features()
{
    // Function-local statics are built once on the first call, even when threads race, and live
    // until the program exits, so the list's pointers never dangle and every context shares these
    // feature objects.
    static const CoreFeature core;
    static const UsageFeature usage;
    static const ReportsFeature reports;
    static const PoliciesFeature policies;
    static const ResourcesFeature resources;
    static const AnalysisFeature analysis;
    static const AutoDbaFeature autoDba;
    static const AutoDbaExecFeature autoDbaActions;
    static const SampleFeature sample;
    static const IndexesFeature indexes;
    static const SqlSourcesFeature sqlSources;
    static const AdvisorFeature advisor;
    static const ExplainFeature explain;
    static const WorkManagementFeature workManagement;
    static const AuditFeature audit;
    static const OneWorldFeature oneWorld;
    static const WaitsFeature waits;
    static const QList<const HostFeature *> all = {&core, &usage, &reports, &policies, &resources,
                                                   &analysis, &autoDba, &autoDbaActions, &sample, &indexes,
                                                   &sqlSources, &advisor, &explain, &workManagement, &audit,
                                                   &oneWorld, &waits};
    return all;
}

// Each of the seventeen features installs into the fresh context in list order, so each install
// sees whatever the features before it added.
std::shared_ptr<HostContext> withFeatures(const QString &dataDir, const HostSettings &settings)
{
    auto host = std::make_shared<HostContext>(dataDir, settings);
    for (const HostFeature *feature : features())
        feature->install(*host);
    return host;
}

} // namespace

// Members are built in declared order, context first, so the server and scheduler get a finished
// context; being declared first, the context is also destroyed after both.
HostSimulator::HostSimulator(const QString &dataDir, const HostSettings &settings)
    : m_context(withFeatures(dataDir, settings))
    , m_server(std::make_unique<HostServer>(m_context))
    , m_scheduler(std::make_unique<Scheduler>(*m_context))
{
}

HostSimulator::~HostSimulator()
{
    // Ends the scheduler and sessions and releases the folder lock before the members they use go
    // away; it runs whether or not start ever succeeded.
    stop();
}

bool HostSimulator::initHost(const QString &dir, QString *error)
{
    // This context, with default settings, exists only to collect the program names the features
    // registered while installing, which the initializer gets together with the same feature list.
    const auto host = withFeatures(dir, {});
    return HostInitializer(host->storage(), host->registries().programs().names(), features()).run(error);
}

QString HostSimulator::programLibrary() { return HostNames::programLibrary; }
QString HostSimulator::dataLibrary() { return HostNames::dataLibrary; }
QString HostSimulator::sampleLibrary() { return HostNames::sampleLibrary; }

bool HostSimulator::addUser(const QString &name, const QString &password, QString *error)
{
    // Callers may pass nullptr, but UserStore writes through its pointer on failure, so it always
    // gets a string to write to.
    QString ignored;
    return UserStore(m_context->storage()).setPassword(name, password, error ? error : &ignored);
}

bool HostSimulator::setGroup(const QString &name, const QString &group, QString *error)
{
    QString ignored;
    const bool set = UserStore(m_context->storage()).setGroup(name, group, error ? error : &ignored);
    // The authority is notified after every attempt, even when setGroup returned false.
    m_context->authority().groupsChanged();
    return set;
}

bool HostSimulator::enableUser(const QString &name, QString *error)
{
    QString ignored;
    const UserStore users(m_context->storage());
    // enable runs only once upgrade succeeds; && stops at the first failure, leaving that
    // failure's message.
    return users.upgrade(error ? error : &ignored) && users.enable(name, error ? error : &ignored);
}

// Every name is checked before anything changes, so one unknown name such as "*FOO" leaves the
// profile untouched. The profile must then exist; UserStore::profile gives an empty name when no
// row matches.
bool HostSimulator::setSpecialAuthorities(const QString &name, const QStringList &authorities, QString *error)
{
    QString ignored;
    QString &failure = error ? *error : ignored;
    QList<SpecialAuthority> special;
    for (const QString &authority : authorities) {
        const auto known = SpecialAuthorities::fromName(authority);
        if (!known) {
            failure = QStringLiteral("Special authority %1 is not known.").arg(authority);
            return false;
        }
        special << *known;
    }
    if (UserStore(m_context->storage()).profile(name).name.isEmpty()) {
        failure = QStringLiteral("User profile %1 not found.").arg(name.trimmed().toUpper());
        return false;
    }
    return m_context->authority().setSpecialAuthorities(name, special, &failure);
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
    // Runs on a connection of its own to the system library's file. Product and PTF are trimmed
    // and upper-cased, so "5770ss1 " and "5770SS1" are stored alike, and the flag is stored as Y
    // or N.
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

// The lock file is server.lock in the data folder. `error` must not be null; start always passes
// one. Only HeldElsewhere writes a message here, showing a holder of 0 or less as unknown; for
// Failed the text is whatever acquire left.
bool HostSimulator::lockFolder(QString *error)
{
    const QString dir = m_context->storage().dataDir();
    switch (m_lock.acquire(dir + QStringLiteral("/server.lock"), error)) {
    case InstanceLock::Result::Acquired:
        return true;
    case InstanceLock::Result::HeldElsewhere:
        *error = QStringLiteral("%1 is served by another hostsim already (process %2); stop that one first.")
                     .arg(dir, m_lock.holder() > 0 ? QString::number(m_lock.holder()) : QStringLiteral("unknown"));
        return false;
    case InstanceLock::Result::Failed:
        break;
    }
    return false;
}

bool HostSimulator::start(const QHostAddress &address, quint16 port, QString *error)
{
    QString ignored;
    QString &failure = error ? *error : ignored;
    // Refused before the lock is taken, so nothing needs undoing.
    if (!m_context->storage().hasHost()) {
        failure = QStringLiteral("%1 holds no host; create one with init first.").arg(m_context->storage().dataDir());
        return false;
    }
    if (!lockFolder(&failure))
        return false;
    // Assigned rather than appended, so each start reports only its own findings; the steps up to
    // the user-store upgrade add warnings instead of failing.
    m_warnings = m_context->storage().checkLibraries();
    m_keptFiles.open(m_context->storage());
    if (m_lock.wasAbandoned())
        m_context->recordLostWork(&m_warnings);
    QString unrecorded;
    if (!ScheduleTables(m_context->storage()).endInterruptedRuns(&unrecorded))
        m_warnings << QStringLiteral("Jobs cut off when the host stopped could not be recorded: %1").arg(unrecorded);
    // A crash between a definition and the catalogue's upkeep leaves the catalogue behind.
    QString stale;
    if (!CatalogueFiles(m_context->storage()).refresh(&stale))
        m_warnings << QStringLiteral("The catalogue files could not be refreshed: %1").arg(stale);
    // A failed upgrade or listen stops start with its message. Start tasks run before the listener
    // opens, so they finish before any session exists.
    if (UserStore(m_context->storage()).upgrade(&failure)) {
        // The policies hold from the first connection on, whatever the last server left.
        m_context->runStartTasks(&m_warnings);
        if (m_server->start(address, port, &failure))
            return true;
    }
    // Every failure after the lock comes here, freeing the folder for a later start.
    m_keptFiles.close();
    m_lock.release();
    return false;
}

quint16 HostSimulator::port() const { return m_server->port(); }
QHostAddress HostSimulator::address() const { return m_server->address(); }
bool HostSimulator::isRunning() const { return m_server->isRunning(); }
// The context's pending writes are awaited before the kept files close and the lock is released,
// so another server can take the folder only after this one has finished writing.
void HostSimulator::stop()
{
    m_scheduler->stop();
    m_server->stop();
    m_context->waitUntilWritten();
    m_keptFiles.close();
    m_lock.release();
}
int HostSimulator::sessionCount() const { return m_server->sessionCount(); }
JobTable &HostSimulator::jobs() { return m_context->jobs(); }
QString HostSimulator::dataDir() const { return m_context->storage().dataDir(); }

QList<ReceivedCall> HostSimulator::calls() const { return m_context->log().calls(); }
QStringList HostSimulator::statements() const { return m_context->log().statements(); }
QStringList HostSimulator::commands() const { return m_context->log().commands(); }
void HostSimulator::clearLog() { m_context->log().clear(); }
qint64 HostSimulator::heldBytes() const { return m_context->log().heldBytes(); }

void HostSimulator::setSessionFactory(SessionFactory factory) { m_server->setSessionFactory(std::move(factory)); }

void HostSimulator::registerProgram(const QString &name, HandlerFunction handler)
{
    m_context->registries().programs().add(name, std::move(handler));
}

// Holds the data library access for the whole call and opens a trusted connection of its own. An
// empty library means the general library and any other is upper-cased, so "sample" runs as
// SAMPLE. A failure to open or run becomes a formatted host message with ok left false.
QueryResult HostSimulator::query(const QString &library, const QString &sql) const
{
    QueryResult result;
    SqliteConnection connection;
    SqlError failure;
    ResultTable table;
    const HostContext::DataLibraryAccess dataLibrary(*m_context);
    const HostStorage &storage = m_context->storage();
    const QString current = library.isEmpty() ? HostNames::generalLibrary : library.toUpper();
    if (!storage.openSession(&connection, current, &failure, HostStorage::Access::Trusted)
        || !connection.run(SqlAdapter(storage.libraries(), current).toSqlite(sql), {}, &table, &failure)) {
        result.error = SqlMessages::fromSqlite(failure).formatted();
        return result;
    }
    // Definition changes are announced only for statements that define objects, while privileges
    // are refreshed after every successful statement.
    if (SqlAdapter::definesObjects(sql))
        m_context->definitionsChanged({});
    // Set-up may have given or taken product privileges.
    m_context->authority().privilegesChanged();
    result.ok = true;
    // Only column names are passed on; declared types are dropped.
    for (const ResultColumn &column : table.columns)
        result.columns << column.name;
    result.rows = table.rows;
    return result;
}

void HostSimulator::setClock(const QDateTime &now) { m_scheduler->setClock(now); }
QList<ScheduledRun> HostSimulator::advanceClock(const QDateTime &to) { return m_scheduler->advanceClock(to); }
QList<ScheduledRun> HostSimulator::catchUpClock(const QDateTime &now) { return m_scheduler->catchUp(now); }
void HostSimulator::startScheduler() { m_scheduler->startRealClock(); }
