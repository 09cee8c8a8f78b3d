#pragma once

class EventLog;
class ServiceHost;

// The push service as systemd runs it: starts the worker with its real parts, tells
// systemd it is ready, and on a stop request ends the worker's sleep and waits for
// the worker to end (the watchdog: at most PushWorker::watchdogMs(), else the process
// ends at once with exit code 1). Returns the exit code: 0 after a stop, 1 when the
// worker could not run (another instance, a failure outside the push), so that
// systemd sees the failure and restarts the service.
class ServiceDaemon
{
public:
    static int run(EventLog &events, ServiceHost &host);
};
