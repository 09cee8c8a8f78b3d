/*
 * Turns the stop signals and two in-process events into readable file descriptors, so that the
 * main thread can wait on all three with one poll. The constructor blocks SIGTERM and SIGINT and
 * routes them into a signalfd. requestStop() and workEnded() each add to an eventfd counter from
 * any thread, and waitForStop() and waitForWorkEnded() poll these descriptors. The descriptors are
 * closed with the host.
 */
#include "platform/service/ServiceHost.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <systemd/sd-daemon.h>
#include <unistd.h>

namespace {

sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

// Adds one to the eventfd counter, which makes it readable; the write is retried only when a
// signal interrupts it.
void signalEvent(int fd)
{
    const std::uint64_t one = 1;
    while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

// Waits until one of the descriptors is readable; -1 when the time ran out.
int waitReadable(std::initializer_list<int> fds, int milliseconds)
{
    // Three slots cover the calls in this file, which pass at most three descriptors.
    pollfd polled[3];
    int count = 0;
    for (const int fd : fds)
        polled[count++] = {fd, POLLIN, 0};
    for (;;) {
        // A timeout of -1 waits without limit; an interrupted poll starts again with the full
        // timeout.
        const int ready = ::poll(polled, nfds_t(count), milliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return -1;
        // When several descriptors are ready, the earliest in the list wins, so a signal is
        // reported before a stop or end event.
        for (int i = 0; i < count; ++i) {
            if (polled[i].revents & POLLIN)
                return polled[i].fd;
        }
        return -1;
    }
}

} // namespace

ServiceHost::ServiceHost()
{
    const sigset_t set = stopSignals();
    // Blocked signals stay pending instead of running a handler or ending the process, which is
    // what lets the signalfd read them.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    m_signals = ::signalfd(-1, &set, SFD_CLOEXEC);
    m_stopEvent = ::eventfd(0, EFD_CLOEXEC);
    m_endEvent = ::eventfd(0, EFD_CLOEXEC);
}

ServiceHost::~ServiceHost()
{
    for (const int fd : {m_signals, m_stopEvent, m_endEvent}) {
        if (fd >= 0)
            ::close(fd);
    }
}

// A signal is taken off the pending ones, so that it is answered once.
ServiceHost::Wake ServiceHost::waitForStop()
{
    const int woken = waitReadable({m_signals, m_stopEvent, m_endEvent}, -1);
    if (woken == m_signals) {
        signalfd_siginfo received;
        while (::read(m_signals, &received, sizeof received) < 0 && errno == EINTR) {
        }
    }
    // The eventfds are never read, so once signalled they stay readable and every later wait
    // returns at once; a poll failure (-1) also counts as a stop request.
    return woken == m_endEvent ? Wake::WorkEnded : Wake::StopRequested;
}

bool ServiceHost::waitForWorkEnded(int milliseconds)
{
    return waitReadable({m_endEvent}, milliseconds) == m_endEvent;
}

void ServiceHost::requestStop()
{
    signalEvent(m_stopEvent);
}

void ServiceHost::workEnded()
{
    signalEvent(m_endEvent);
}

void ServiceHost::notifyReady()
{
    sd_notify(0, "READY=1");
}

void ServiceHost::notifyStopping()
{
    sd_notify(0, "STOPPING=1");
}
