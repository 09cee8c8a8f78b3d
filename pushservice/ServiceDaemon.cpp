/*
 * Runs the service. It routes boxes and dialogs to events for the whole run, builds the worker's
 * real parts and starts the worker on its own thread. The session's connection callback hands each
 * new or dropped connection to the pusher and the table's local address. The main thread reports
 * ready and waits. On a stop request it ends the worker's sleep and waits at most the watchdog
 * time for the worker.
 */
#include "pushservice/ServiceDaemon.h"

#include "hostaccess/TBsComm.h"
#include "platform/Dialogs.h"
#include "platform/service/EventLog.h"
#include "platform/service/ServiceHost.h"
#include "pushservice/DebugLogFile.h"
#include "pushservice/PushWorker.h"
#include "pushservice/ServiceLock.h"
#include "pushservice/ServicePaths.h"
#include "pushservice/ServiceSession.h"
#include "pushservice/TPushData.h"
#include "pushservice/TcpTableInfo.h"
#include "pushservice/WorkerStop.h"

#include <QDialog>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

// No one answers a box in the service: whatever would show one is written as an error
// event instead, and a dialog is cancelled.
class BoxesAsEvents
{
public:
    explicit BoxesAsEvents(EventLog &events)
    {
        Dialogs::setResponder([&events](const Dialogs::Box &box) {
            events.error(box.text);
            // Answers with the box's default button, or Ok when it has none.
            return box.defaultButton != Dialogs::NoButton ? box.defaultButton : Dialogs::Ok;
        });
        Dialogs::setModalHook([](QDialog *) { return int(QDialog::Rejected); });
    }
    ~BoxesAsEvents()
    {
        Dialogs::setResponder({});
        Dialogs::setModalHook({});
    }
    BoxesAsEvents(const BoxesAsEvents &) = delete;
    BoxesAsEvents &operator=(const BoxesAsEvents &) = delete;
};

} // namespace

int ServiceDaemon::run(EventLog &events, ServiceHost &host)
{
    const BoxesAsEvents boxes(events);
    events.information(QStringLiteral("STARTING"));

    WorkerStop stop;
    ServiceSession session(events, ServicePaths::servicePassword());
    TcpTableInfo table;
    TPushData push(events);
    session.onConnectionChanged = [&](TBsComm *connection) {
        push.setConnection(connection);
        table.setLocalAddress(connection ? connection->localIPv4Address() : 0);
    };
    ServiceLock lock(ServicePaths::instanceLock());
    DebugLogFile debug(ServicePaths::debugLog());
    PushWorker worker({session, table, push, stop, lock, debug, events});

    std::atomic<PushWorker::Outcome> outcome{PushWorker::Outcome::Stopped};
    std::thread thread([&] {
        outcome = worker.run();
        // Tells the host the work ended, which also wakes waitForStop when the worker ends on its
        // own.
        host.workEnded();
    });
    ServiceHost::notifyReady();

    if (host.waitForStop() == ServiceHost::Wake::StopRequested) {
        events.information(QStringLiteral("STOPPING"));
        ServiceHost::notifyStopping();
        stop.request();
        // _Exit ends the process at once, without joining the thread or running destructors.
        if (!host.waitForWorkEnded(worker.watchdogMs()))
            std::_Exit(1);
        thread.join();
        events.information(QStringLiteral("STOPPED"));
    } else {
        // The worker ended by itself, so its outcome decides the exit code.
        thread.join();
    }
    return outcome == PushWorker::Outcome::Stopped ? 0 : 1;
}
