/*
 * Runs the push service's worker on the calling thread. run() wraps runLocked() so that running
 * out of memory or any other std::exception ends the run as Failed, with an error event.
 * runLocked() takes the single-instance lock, reads the interval and derives the watchdog time
 * from it, and connects with retries. It then repeats pushCycle, sleeping for the interval between
 * passes, until a stop is requested. Each pass reads the TCP table into m_buffer, checks its row
 * count, pushes the rows and reconnects after a failed push.
 */
#include "pushservice/PushWorker.h"

#include "hostaccess/wire/TcpRows.h"
#include "platform/service/EventLog.h"
#include "pushservice/ServiceTexts.h"

#include <exception>
#include <new>

PushWorker::PushWorker(Parts parts)
    : m_parts(parts)
{
}

// Failures outside the push (no memory, a table that contradicts itself) end the run
// with an error event, so that the service ends with a failure and systemd restarts it.
PushWorker::Outcome PushWorker::run()
{
    try {
        return runLocked();
    } catch (const std::bad_alloc &) {
        m_parts.events.error(ServiceTexts::outOfMemory());
    } catch (const std::exception &failure) {
        m_parts.events.error(ServiceTexts::workerFailed(QString::fromLocal8Bit(failure.what())));
    }
    return Outcome::Failed;
}

PushWorker::Outcome PushWorker::runLocked()
{
    m_debug = m_parts.debug.isOn();
    log(QStringLiteral("STARTING SERVICE, about to create Mutex"));
    QString lockError;
    if (!m_parts.instance.acquire(&lockError)) {
        m_parts.events.error(ServiceTexts::anotherInstance());
        log(QStringLiteral("FAILED to create a Mutex. Check the journal. ") + lockError);
        return Outcome::AnotherInstance;
    }

    log(QStringLiteral("About to create main form"));
    log(QStringLiteral("Getting Interval now"));
    int interval = m_parts.connector.pushInterval();
    if (interval <= 0)
        interval = DefaultInterval;
    m_interval = interval;
    // Computed in 64 bits so that a large interval cannot overflow. Interval 15 gives 25000 ms,
    // which is kept. Interval 200 gives 210000 ms, which is not below MaxWatchdogMs, so the 120000
    // ms default stays.
    const qint64 watchdog = qint64(interval) * 1000 + 10000;
    if (watchdog < MaxWatchdogMs)
        m_watchdogMs = int(watchdog);

    log(QStringLiteral("Connecting and myInterval = %1").arg(interval));
    connectWithRetry();
    log(QStringLiteral("CONNECTED before while loop"));

    m_buffer.assign(InitialBufferSize, 0);
    log(QStringLiteral("About to enter while loop"));
    while (!m_parts.clock.stopRequested()) {
        if (!pushCycle())
            return Outcome::Failed;
        if (!m_parts.clock.stopRequested())
            m_parts.clock.sleep(qint64(interval) * 1000);
    }
    log(QStringLiteral("EXITED while loop"));
    return Outcome::Stopped;
}

// The first failed attempt writes no event; each later one writes one just before it
// starts.
void PushWorker::connectWithRetry()
{
    bool connected = false;
    // Ends once connected or once a stop is requested; after a stop the caller's loop sees it and
    // returns without pushing.
    for (int attempt = 0; !connected && !m_parts.clock.stopRequested(); ++attempt) {
        if (attempt > 0)
            m_parts.events.error(ServiceTexts::connectRetry(m_parts.connector.systemName()));
        connected = m_parts.connector.connect();
        if (!connected)
            m_parts.clock.sleep(qint64(m_interval) * 1000);
    }
}

bool PushWorker::pushCycle()
{
    // Re-read on each pass, so switching the debug log on or off applies from the next pass
    // without a restart.
    m_debug = m_parts.debug.isOn();
    log(QStringLiteral("Calling DLL"));
    quint32 localIp = 0;
    quint32 size = 0;
    readTable(localIp, size);

    const quint16 rows = TcpRows::readCount(m_buffer.data());
    log(QStringLiteral("Passed a call to DLL and size = %1 and numEntries = %2").arg(size).arg(rows));
    // The row count comes from the table's own header, and the bytes it implies must fit both the
    // allocated buffer and the size the source reported. Otherwise the pass fails and the run ends
    // as Failed.
    if (TcpRows::bufferSize(rows) > m_buffer.size() || TcpRows::bufferSize(rows) > size) {
        m_parts.events.error(ServiceTexts::damagedTable(rows, size));
        return false;
    }
    if (rows > 0
        && m_parts.pusher.pushData(localIp, rows, m_buffer.data() + TcpRows::HeaderLength,
                                   quint32(rows) * TcpRows::RowLength) != 0) {
        // A failed push still counts as a usable pass, so the loop goes on after reconnecting.
        reconnect();
    }
    return true;
}

// The buffer only grows, keeping what it holds, until the table fits.
void PushWorker::readTable(quint32 &localIp, quint32 &size)
{
    size = quint32(m_buffer.size());
    m_parts.table.getTcpTableInfo(&localIp, m_buffer.data(), &size);
    // Each round retries with the buffer grown to the size last asked for, and stops once the
    // table fits.
    while (size > m_buffer.size()) {
        log(QStringLiteral("Reallocating size for DLL and allocSize = %1 and size = %2")
                .arg(m_buffer.size())
                .arg(size));
        m_buffer.resize(size);
        m_parts.table.getTcpTableInfo(&localIp, m_buffer.data(), &size);
    }
}

void PushWorker::reconnect()
{
    log(QStringLiteral("pushData FAILED, will try to reconnect"));
    m_parts.connector.reset();
    log(QStringLiteral("RECONNECTING to the iSeries"));
    connectWithRetry();
    log(QStringLiteral("RECONNECT completed"));
}

void PushWorker::log(const QString &text)
{
    if (m_debug)
        m_parts.debug.write(text);
}
