#pragma once


// The frame of a program that systemd runs as a service (Type=notify): it tells the
// manager when the service is ready and when it stops, and turns SIGTERM and SIGINT
// into a stop request that the main thread waits for.
//
// Construct it on the main thread before any other thread starts: it blocks the two
// signals in the calling thread, and threads started afterwards inherit that, so
// that the signals only ever reach waitForStop().
class ServiceHost
{
public:
    enum class Wake { StopRequested, WorkEnded };

    ServiceHost();
    ~ServiceHost();
    ServiceHost(const ServiceHost &) = delete;
    ServiceHost &operator=(const ServiceHost &) = delete;

    // Waits until SIGTERM or SIGINT arrives, requestStop() is called, or the service's
    // work tells workEnded().
    Wake waitForStop();
    // Waits up to `milliseconds` for workEnded(); false when the time ran out.
    bool waitForWorkEnded(int milliseconds);

    // Both may be called from any thread.
    void requestStop();
    void workEnded();

    // Messages to the service manager; nothing happens outside systemd.
    static void notifyReady();
    static void notifyStopping();

private:
    int m_signals = -1;   // signalfd of SIGTERM and SIGINT
    int m_stopEvent = -1; // eventfd of requestStop()
    int m_endEvent = -1;  // eventfd of workEnded()
};
