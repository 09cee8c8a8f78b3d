#pragma once

#include <QHash>
#include <QMutex>
#include <QReadWriteLock>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>

// Turns the client addresses of the active users list into host names on a thread of
// its own, so that a reverse lookup that blocks for seconds never holds up the list.
// The grid hands over the distinct addresses of each load (SetWorkList); the thread
// walks them once: new addresses are looked up, those that failed before are tried
// again, resolved ones are left alone. Names are cached for the resolver's life; an
// address that does not resolve caches itself.
//
// LookupName and SetWorkList are for the user-interface thread; the work list and
// the cache are each guarded by a reader/writer lock, and no lock is held during a
// lookup. Destruction asks the loop to end and waits for it: at most the lookup in
// progress.
class TResolveIp : public QThread
{
    Q_OBJECT

public:
    // A reverse lookup of a dotted IPv4 address: the host name, or empty when none.
    using ReverseLookup = std::function<QString(const QString &address)>;

    // Without a lookup the platform's reverse name lookup is used. Starts at once.
    explicit TResolveIp(ReverseLookup lookup = {}, QObject *parent = nullptr);
    ~TResolveIp() override;

    void SetWorkList(const QStringList &addresses);
    // The cached name of the address (trailing blanks removed), else the address.
    QString LookupName(const QString &address) const;
    bool Running() const { return m_running; }

    // The platform's reverse lookup of a dotted IPv4 address; empty when it gives no name.
    static QString ResolveAddress(const QString &address);

signals:
    // A name (or the address itself) entered the cache; on the resolver's thread.
    void nameCached(const QString &address);

protected:
    void run() override;

private:
    // The next address to look at; false when the list is done or the end was asked.
    bool nextAddress(QString &address);
    void resolve(const QString &address);
    void waitForWork();

    ReverseLookup m_lookup;
    mutable QReadWriteLock m_workLock;
    QStringList m_workList;
    int m_workPosition = 0;
    mutable QReadWriteLock m_cacheLock;
    QHash<QString, QString> m_nameCache;
    std::atomic<bool> m_running{false};
    QMutex m_wakeMutex;
    QWaitCondition m_wake;
};
