#pragma once

#include <QString>

class QWidget;
class ServiceControl;
class TProgressForm;

// Stops and starts the installed push service for the configuration program, with the
// progress box "Restarting <service>" (StopServiceAndWait, StartServiceAndWait). The
// work runs on a worker behind the modal wait; failures of the service manager are
// shown in a box with its own text. Each wait ends at its deadline at the latest.
class ServiceRestart
{
public:
    struct Timing
    {
        // Above the service's own stop watchdog (120 s), so that a stop the watchdog
        // ends is still seen.
        int stopDeadlineMs = 130000;
        int startDeadlineMs = 30000;
        int pollMs = 250;
    };

    ServiceRestart(ServiceControl &control, QWidget *owner);

    void setTiming(const Timing &timing) { m_timing = timing; }

    // True when the unit's last known state is stopped ("inactive" or "failed"): a
    // unit that was stopped already counts as stopped.
    bool StopServiceAndWait();
    // True when the unit's last known state is running ("active").
    bool StartServiceAndWait();

private:
    enum class Target { Stopped, Running };

    bool changeAndWait(Target target);
    // On the worker: the job, then the state until it is reached, a deadline or an error.
    QString queueAndWait(Target target, TProgressForm &progress);
    static void advance(TProgressForm &progress, int step);

    ServiceControl &m_control;
    QWidget *m_owner;
    Timing m_timing;
};
