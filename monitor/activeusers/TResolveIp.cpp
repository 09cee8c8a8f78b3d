/*
 * Resolves host names on a worker thread with a shared cache. SetWorkList replaces the list,
 * rewinds the position and wakes the thread. run pulls one address at a time through nextAddress
 * and looks it up via m_lookup with no lock held. It stores the result in m_nameCache and emits
 * nameCached. When the list is used up, the thread sleeps on m_wake for up to idleWaitMs.
 * LookupName reads the cache under the read lock, and the destructor interrupts, wakes and joins
 * the thread.
 */
#include "monitor/activeusers/TResolveIp.h"

#include <QMutexLocker>
#include <QReadLocker>
#include <QWriteLocker>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

// The idle loop wakes this often to see whether it should end.
constexpr int idleWaitMs = 1000;

QString withoutTrailingBlanks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// Clears the running flag on every way out of the loop.
struct RunningFlag
{
    // A reference: the atomic must outlive the guard, which m_running does because the guard lives
    // inside run.
    std::atomic<bool> &flag;
    explicit RunningFlag(std::atomic<bool> &running) : flag(running) { flag = true; }
    ~RunningFlag() { flag = false; }
};

} // namespace

TResolveIp::TResolveIp(ReverseLookup lookup, QObject *parent)
    : QThread(parent), m_lookup(lookup ? std::move(lookup) : ReverseLookup(&TResolveIp::ResolveAddress))
{
    // m_lookup is already initialized when the thread starts here.
    start();
}

TResolveIp::~TResolveIp()
{
    // The interruption flag is set first, then the wake happens under the mutex. waitForWork tests
    // the flag under that same mutex, so the loop cannot go to sleep after missing both. wait then
    // joins the thread.
    requestInterruption();
    {
        QMutexLocker lock(&m_wakeMutex);
        m_wake.wakeAll();
    }
    wait();
}

void TResolveIp::SetWorkList(const QStringList &addresses)
{
    {
        QWriteLocker lock(&m_workLock);
        // A new list restarts the walk from its start; entries of the old list not yet visited are
        // dropped.
        m_workList = addresses;
        m_workPosition = 0;
    }
    QMutexLocker lock(&m_wakeMutex);
    m_wake.wakeAll();
}

QString TResolveIp::LookupName(const QString &address) const
{
    const QString key = withoutTrailingBlanks(address);
    QReadLocker lock(&m_cacheLock);
    // The cache is keyed by the trimmed address, but the fallback returns the address as given,
    // blanks included.
    return m_nameCache.value(key, address);
}

QString TResolveIp::ResolveAddress(const QString &address)
{
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    // Only IPv4 dotted text parses; anything else, an IPv6 address for one, gives empty.
    if (inet_pton(AF_INET, withoutTrailingBlanks(address).toLatin1().constData(), &socketAddress.sin_addr) != 1)
        return {};
    char host[NI_MAXHOST] = {};
    // NI_NAMEREQD makes getnameinfo fail instead of returning the numeric form, so empty really
    // means no name.
    if (getnameinfo(reinterpret_cast<const sockaddr *>(&socketAddress), sizeof socketAddress, host, sizeof host,
                    nullptr, 0, NI_NAMEREQD)
        != 0) {
        return {};
    }
    return withoutTrailingBlanks(QString::fromLatin1(host));
}

void TResolveIp::run()
{
    const RunningFlag running(m_running);
    // An exception from the lookup ends the loop instead of leaving the thread; Running then
    // reports false.
    try {
        while (!isInterruptionRequested()) {
            QString address;
            if (nextAddress(address))
                resolve(address);
            else
                waitForWork();
        }
    } catch (...) {
        // The flag is cleared on the way out; the grid then stops waiting for it.
    }
}

bool TResolveIp::nextAddress(QString &address)
{
    // A write lock, because the position advances. Entries without a dot are passed over but still
    // consumed.
    QWriteLocker lock(&m_workLock);
    while (!isInterruptionRequested() && m_workPosition < m_workList.size()) {
        const QString entry = m_workList.at(m_workPosition++);
        // Only dotted addresses are looked up.
        if (entry.contains(u'.')) {
            address = withoutTrailingBlanks(entry);
            return true;
        }
    }
    return false;
}

void TResolveIp::resolve(const QString &address)
{
    QString cached;
    bool known = false;
    {
        QReadLocker lock(&m_cacheLock);
        const auto found = m_nameCache.constFind(address);
        known = found != m_nameCache.cend();
        if (known)
            cached = *found;
    }
    // A resolved name stays; an address that failed before is tried again.
    if (known && cached != address)
        return;
    QString name = withoutTrailingBlanks(m_lookup(address));
    if (name.isEmpty())
        name = address;
    // A retry that failed again changes nothing, so there is nothing to store or signal.
    if (known && name == cached)
        return;
    {
        QWriteLocker lock(&m_cacheLock);
        m_nameCache.insert(address, name);
    }
    emit nameCached(address);
}

void TResolveIp::waitForWork()
{
    QMutexLocker lock(&m_wakeMutex);
    if (isInterruptionRequested())
        return;
    {
        QReadLocker work(&m_workLock);
        // Work that arrived since nextAddress is caught here. Because the wake mutex is held,
        // SetWorkList's wakeAll cannot fall between this test and the wait.
        if (m_workPosition < m_workList.size())
            return;
    }
    m_wake.wait(&m_wakeMutex, idleWaitMs);
}
