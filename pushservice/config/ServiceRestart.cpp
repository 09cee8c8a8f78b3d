/*
 * Asks the service manager to stop or start the push unit, then polls the unit's active state
 * until the state is reached, becomes unreachable or a deadline passes. changeAndWait shows the
 * progress box and runs queueAndWait on its own QThread inside a modal wait. The worker moves the
 * bar only through advance, which goes through UiThread::run. The last state read is the result,
 * judged by reached.
 */
#include "pushservice/config/ServiceRestart.h"

#include "hostaccess/forms/TProgressForm.h"
#include "platform/Dialogs.h"
#include "platform/ModalWait.h"
#include "platform/UiThread.h"
#include "platform/servicecontrol/ServiceControl.h"
#include "pushservice/ServiceIdentity.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QProgressBar>
#include <QThread>

#include <memory>

namespace {

// The bar increment used by every advance. A start opens the bar one Step in, and a stop opens it
// at zero.
constexpr int Step = 10;

bool reached(const QString &state, bool stopping)
{
    // For a stop, a failed unit counts as stopped, because it is not running.
    if (stopping)
        return state == QLatin1String("inactive") || state == QLatin1String("failed");
    return state == QLatin1String("active");
}

// A start that failed does not become active by waiting.
bool cannotReach(const QString &state, bool stopping)
{
    return !stopping && state == QLatin1String("failed");
}

} // namespace

ServiceRestart::ServiceRestart(ServiceControl &control, QWidget *owner)
    : m_control(control), m_owner(owner)
{
}

bool ServiceRestart::StopServiceAndWait()
{
    return changeAndWait(Target::Stopped);
}

bool ServiceRestart::StartServiceAndWait()
{
    return changeAndWait(Target::Running);
}

bool ServiceRestart::changeAndWait(Target target)
{
    const QString name = ServiceIdentity::displayName();
    TProgressForm progress(m_owner);
    progress.setWindowTitle(QStringLiteral("Restarting ") + name);
    progress.Status->setText((target == Target::Stopped ? QStringLiteral("Stopping ")
                                                        : QStringLiteral("Starting "))
                             + name + QStringLiteral(".  Please wait..."));
    progress.Bar->setValue(target == Target::Stopped ? 0 : Step);
    progress.show();
    progress.repaint();

    QString state;
    const std::unique_ptr<QThread> worker(
        QThread::create([&] { state = queueAndWait(target, progress); }));
    ModalWait wait;
    wait.allow(&progress);
    wait.exec(*worker);

    progress.Bar->setValue(progress.Bar->maximum());
    progress.hide();
    // An empty state, from a failed query, is never reached, so it counts as failure.
    return reached(state, target == Target::Stopped);
}

QString ServiceRestart::queueAndWait(Target target, TProgressForm &progress)
{
    const bool stopping = target == Target::Stopped;
    const QString unit = ServiceIdentity::unitName();
    const QDeadlineTimer deadline(stopping ? m_timing.stopDeadlineMs : m_timing.startDeadlineMs);
    // The bar moves two steps before the job is queued, one after it and one per poll. advance
    // keeps every move short of the maximum.
    advance(progress, 2 * Step);

    QString error;
    const bool queued = stopping ? m_control.stopUnit(unit, &error) : m_control.startUnit(unit, &error);
    // The state is read once even when the job was refused, so a stop of a unit that is already
    // inactive still reports success.
    if (!queued)
        Dialogs::showMessage(error);
    else
        advance(progress, Step);

    QString state = m_control.activeState(unit, &error);
    // The loop ends on an empty state, on the target state, on a failed start, or at the deadline.
    while (!state.isEmpty() && queued && !reached(state, stopping) && !cannotReach(state, stopping)
           && !deadline.hasExpired()) {
        // A sleep never runs past the deadline. Example: with pollMs 250 and 100 ms left, the
        // sleep is 100 ms.
        QThread::msleep(qMin<qint64>(m_timing.pollMs, deadline.remainingTime()));
        advance(progress, Step);
        state = m_control.activeState(unit, &error);
    }
    // A manager that refused the change has said why; asking its state fails alike.
    if (state.isEmpty() && queued)
        Dialogs::showMessage(error);
    return state;
}

// The bar never reaches its end before the wait does.
void ServiceRestart::advance(TProgressForm &progress, int step)
{
    // The bar is touched only inside the UiThread::run callback, never directly from the worker.
    UiThread::run(&progress, [&progress, step] {
        // Example: with a maximum of 100 and a value of 90, a step of 10 leaves the bar at 90. The
        // final move to the maximum is made by changeAndWait.
        if (progress.Bar->value() + step < progress.Bar->maximum())
            progress.Bar->setValue(progress.Bar->value() + step);
    });
}
