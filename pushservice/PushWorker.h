#pragma once

#include <QString>

#include <atomic>
#include <vector>

class EventLog;

// The push service's worker: takes the single-instance lock, reads the push interval,
// connects (retrying at the interval), then at every interval reads the PC's TCP table
// and pushes it to the host, rebuilding the connection after a failed push. run() is
// the whole of one worker run, on the calling thread; it returns once a stop was asked
// for (WorkerClock) or the worker cannot go on. Everything outside it comes through the
// parts below, so that each can be replaced in tests.
class PushWorker
{
public:
    // The hidden main window's side: the connection and the push interval.
    class Connector
    {
    public:
        virtual ~Connector() = default;
        // The push interval in seconds as stored (any value).
        virtual int pushInterval() = 0;
        // One non-interactive connect attempt; true when connected.
        virtual bool connect() = 0;
        // The system of the last attempt, for the retry events.
        virtual QString systemName() const = 0;
        // Drops the connection and starts afresh, as after a failed push.
        virtual void reset() = 0;
    };

    // The outside function that fills the table buffer (ykGetTcpTableInfo): with
    // `*size` the buffer's size on entry; on return `*size` is the size the table needs,
    // and when that is not greater than what was given the buffer holds the table.
    class TableSource
    {
    public:
        virtual ~TableSource() = default;
        virtual quint32 getTcpTableInfo(quint32 *localIp, char *buffer, quint32 *size) = 0;
    };

    class Pusher
    {
    public:
        virtual ~Pusher() = default;
        // 0 when sent, 1 when it failed (the failure has been reported as an event).
        virtual int pushData(quint32 localIp, quint16 rowCount, const char *rows, quint32 length) = 0;
    };

    // Sleeps that a stop request ends early.
    class WorkerClock
    {
    public:
        virtual ~WorkerClock() = default;
        // False when a stop was asked for before or during the sleep.
        virtual bool sleep(qint64 milliseconds) = 0;
        virtual bool stopRequested() const = 0;
    };

    class InstanceGuard
    {
    public:
        virtual ~InstanceGuard() = default;
        // True when this is the only worker running on the PC; else `error` says why.
        virtual bool acquire(QString *error) = 0;
    };

    class DebugLog
    {
    public:
        virtual ~DebugLog() = default;
        virtual bool isOn() = 0;
        virtual void write(const QString &text) = 0;
    };

    struct Parts
    {
        Connector &connector;
        TableSource &table;
        Pusher &pusher;
        WorkerClock &clock;
        InstanceGuard &instance;
        DebugLog &debug;
        EventLog &events;
    };

    enum class Outcome {
        Stopped,         // a stop was asked for
        AnotherInstance, // the lock is held elsewhere (or cannot be taken)
        Failed,          // a failure outside the push; an error event tells it
    };

    static constexpr int DefaultInterval = 15;
    static constexpr int InitialBufferSize = 5000;
    static constexpr int MaxWatchdogMs = 120000;

    explicit PushWorker(Parts parts);

    Outcome run();

    // How long a stop may take before the process is ended: 120000 ms, or the push
    // interval plus 10 s when that is less. Readable from any thread.
    int watchdogMs() const { return m_watchdogMs; }
    // The interval in seconds once read (0 before).
    int interval() const { return m_interval; }

private:
    Outcome runLocked();
    void connectWithRetry();
    // One pass of the push loop; false when the table cannot be used.
    bool pushCycle();
    void readTable(quint32 &localIp, quint32 &size);
    void reconnect();
    void log(const QString &text);

    Parts m_parts;
    bool m_debug = false;
    std::atomic<int> m_watchdogMs{MaxWatchdogMs};
    std::atomic<int> m_interval{0};
    std::vector<char> m_buffer;
};
